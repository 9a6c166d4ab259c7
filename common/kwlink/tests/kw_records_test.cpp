/*
 * Checks the search record and device ID helpers by their bytes: records are written and read
 * back, ID blocks are built, parsed and refused, and a model name is looked up in ID text. Each
 * test builds its own input, so they can run in any order.
 */
#include "kwlink/kw_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace rz::kwlink {
namespace {

TEST(SearchRecord, FieldsRoundTripAndAreCutToTheirRoom) {
  std::array<std::uint8_t, kSearchRecordSize> record;
  // A non-zero fill shows that the NUL checked below was written, not left over.
  record.fill(0xAA);
  WriteSearchRecord({"192.0.2.7", "00:00:5E:00:53:01", std::string(40, 'M')}, record.data());
  const SearchRecord read = ReadSearchRecord(record.data());
  EXPECT_EQ(read.address, "192.0.2.7");
  EXPECT_EQ(read.mac, "00:00:5E:00:53:01");
  EXPECT_EQ(read.model, std::string(31, 'M'));
  EXPECT_EQ(record[kSearchFieldSize - 1], 0) << "NUL-filled";
}

TEST(SearchRecord, AFieldWithoutItsNulEndsAtTheField) {
  std::array<std::uint8_t, kSearchRecordSize> record;
  record.fill('A');
  EXPECT_EQ(ReadSearchRecord(record.data()).mac, std::string(kSearchFieldSize, 'A'));
}

TEST(DeviceId, BlockCountsItsLengthBytes) {
  const auto block = DeviceIdBlock("MDL:RZ240;");
  ASSERT_TRUE(block);
  // Ten text bytes plus the two of the prefix make 12, 0x000C. The explicit size 2 keeps the
  // leading NUL in the string.
  EXPECT_EQ(*block, std::string("\x00\x0C", 2) + "MDL:RZ240;");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block->data());
  EXPECT_EQ(ReadDeviceIdText(bytes, block->size(), block->size()), "MDL:RZ240;");
  // 0xFFFE text bytes plus 2 make 0x10000, one more than 16 bits hold.
  EXPECT_FALSE(DeviceIdBlock(std::string(0xFFFE, 'x'))) << "too long for the prefix";
}

TEST(DeviceId, LengthsThatDoNotAgreeOrFitAreRefused) {
  const std::uint8_t block[] = {0x00, 0x05, 'M', 'D', 'L'};
  EXPECT_EQ(ReadDeviceIdText(block, sizeof block, 5), "MDL");
  EXPECT_FALSE(ReadDeviceIdText(block, sizeof block, 4)) << "prefix and count differ";
  EXPECT_FALSE(ReadDeviceIdText(block, 4, 5)) << "longer than the buffer";
  EXPECT_FALSE(ReadDeviceIdText(block, sizeof block, 1));
}

TEST(DeviceId, ModelComesFromModelOrElseMdl) {
  struct Case {
    const char* id;
    // Optional, so that an empty model stays distinct from an absent one.
    std::optional<std::string> model;
  } cases[] = {
      {"MFG:RZ;MDL:RZ240;CLS:PRINTER;", "RZ240"},
      {"MDL:KM730;MODEL:RZ240;", "RZ240"},
      {"MFG:RZ;MDL:RZ240", "RZ240"},
      {"MODEL:;", ""},
      {"MFG:RZ;CLS:PRINTER;", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceIdModel(c.id), c.model) << c.id;
}

}  // namespace
}  // namespace rz::kwlink
