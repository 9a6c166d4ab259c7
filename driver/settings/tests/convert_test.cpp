/*
 * Checks the size and version rules by which DEVMODE bytes are converted, recognised and written
 * back. The tests start from the default DEVMODE, and Blank supplies zeroed buffers whose header
 * states a chosen form, so what a call wrote can be told from what was there before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devmode_convert.h"
#include "settings_test_base.h"

namespace rz::driver {
namespace {

// Only the bytes before dmFields come from the header, so size plus extra must cover at least that
// much.
std::vector<uint8_t> Blank(uint16_t size, uint16_t extra, uint16_t version = 0) {
  std::vector<uint8_t> b(size + extra, 0);
  PublicDevMode h{};
  h.dmSize = size;
  h.dmDriverExtra = extra;
  h.dmSpecVersion = version;
  std::memcpy(b.data(), &h, offsetof(PublicDevMode, dmFields));
  return b;
}

TEST_F(SettingsTest, ConvertCopiesTheSmallerPartsAndKeepsTheTargetForm) {
  const DriverDevMode dev = Defaults();
  auto target = Blank(188, 100);
  const int copied = ConvertDevModeParts(BytesOf(dev), target);
  // The public part is limited by the target's 188 bytes and the private part by its 100, giving
  // 288.
  EXPECT_EQ(copied, 188 + 100);
  auto h = ReadHeader(target);
  ASSERT_TRUE(h);
  EXPECT_EQ(+h->specVersion, 0x0320);
  EXPECT_EQ(+h->size, 188);
  EXPECT_EQ(+h->driverExtra, 100);
  uint32_t mark;
  std::memcpy(&mark, target.data() + 188, 4);
  EXPECT_EQ(mark, kPrivateMark);
  // Bytes 72 to 187 run from dmFields to the end of the 188-byte public part.
  EXPECT_EQ(std::memcmp(target.data() + 72, reinterpret_cast<const uint8_t*>(&dev) + 72, 116), 0);
}

TEST_F(SettingsTest, ConvertRefusesUnknownForms) {
  const DriverDevMode dev = Defaults();
  auto odd = Blank(200, 0, 0);
  EXPECT_EQ(ConvertDevModeParts(BytesOf(dev), odd), -1) << "target size needs a version";
  auto target = Blank(220, 0);
  EXPECT_EQ(ConvertDevModeParts(odd, target), -1) << "source size needs a version";
  auto versioned = Blank(200, 0, 0x0500);
  // With a version stated, the same 200-byte size is accepted, and the smaller public part sets
  // the count.
  EXPECT_EQ(ConvertDevModeParts(versioned, target), 200);
  std::vector<uint8_t> shortBuffer(100, 0);
  EXPECT_EQ(ConvertDevModeParts(BytesOf(dev), shortBuffer), -1);
}

TEST_F(SettingsTest, IsDriverDevModeNeedsSizeAndMark) {
  DriverDevMode dev = Defaults();
  EXPECT_TRUE(IsDriverDevMode(BytesOf(dev)));
  auto cut = std::vector<uint8_t>(BytesOf(dev).begin(), BytesOf(dev).end() - 1);
  EXPECT_FALSE(IsDriverDevMode(cut)) << "memory shorter than the DEVMODE claims";
  dev.priv.Signature = 0;
  EXPECT_FALSE(IsDriverDevMode(BytesOf(dev)));
}

TEST_F(SettingsTest, WriteBackInTheCallersForm) {
  const DriverDevMode dev = Defaults();
  std::vector<uint8_t> whole(kDevModeSize, 0);
  EXPECT_EQ(WriteBackDevMode(dev, {}, whole), kDevModeSize);
  EXPECT_EQ(std::memcmp(whole.data(), &dev, kDevModeSize), 0);

  const auto input = Blank(212, 0, 0x0400);
  // The 0xEE fill ensures that the header values checked below were written by the call.
  std::vector<uint8_t> output(212, 0xEE);
  EXPECT_EQ(WriteBackDevMode(dev, input, output), 212u);
  auto h = ReadHeader(output);
  ASSERT_TRUE(h);
  EXPECT_EQ(+h->size, 212);
  EXPECT_EQ(+h->driverExtra, 0);
  EXPECT_EQ(+h->specVersion, 0x0400);

  std::vector<uint8_t> tooSmall(100, 0);
  EXPECT_FALSE(WriteBackDevMode(dev, {}, tooSmall));
  EXPECT_FALSE(WriteBackDevMode(dev, Blank(220, kPrivateSize, 0x401), tooSmall));
}

}  // namespace
}  // namespace rz::driver
