/*
 * Pins the setting command byte by byte, as BuildSettingCommand returns it for items 100, 128 and
 * 115 and as EmitTokenCommand stores it in a token. The fixture supplies a context and values, and
 * each test changes a few of them and looks at the bytes they should move. Many checks use fixed
 * positions: 1 font, 3 line spacing, 4 and 5 character set, 7 to 10 offset and width, 13 character
 * spacing, 16 smoothing. A change to the layout therefore shows in several tests at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/tests/token_test_support.h"
#include "opos/translate/token_emitters.h"

namespace rz::opos {
namespace {

using testing::Bytes;

// Each test gets a fresh fixture, but changes made inside a loop stay for the later rows of the
// same test.
class SettingCommand : public ::testing::Test {
 protected:
  SettingCommand() {
    // A Korean character set on a Japanese setting, font 2, 30-dot spacing, letter quality.
    context.characterSet = 949;
    context.fontNumber = 2;
    context.lineSpacing = 30;
    context.letterQuality = 1;
    values.smoothing = "1";
    values.extensionFont = "0";
    values.ankCharsSpacing = "0";
    // Both are 48, so the left offset stays 0. The pair 48 and 42 is the one that gives an offset
    // of 30 below.
    values.lineCharacters = "48";
    values.recLineChars = 48;
    values.japanese = true;
  }
  TranslateContext context;
  EmitterValues values;
};

TEST_F(SettingCommand, SeventeenBytesUnderAJapaneseSetting) {
  // The spacing of 30 goes out doubled as 0x3C, and the width 576 low byte first as 40 02. Under a
  // Japanese setting the FS bytes are left out, which makes 17 bytes and not 22.
  const Bytes expected = {0x1E, 0x50, 0x00, 0x3C, 0x0D, 0x01, 0x00, 0x00, 0x00,
                          0x40, 0x02, 0x1B, 0x20, 0x00, 0x1D, 0x62, 0x01};
  EXPECT_EQ(BuildSettingCommand(kItemSettingHeader, context, values), expected);

  // Emitted as item 100 it also starts the attributes afresh.
  context.underline = 2;
  context.horizontalScale = 4;
  CPrintToken item;
  item.code = kItemSettingHeader;
  EmitTokenCommand(item, context, values);
  EXPECT_EQ(item.data, expected);
  EXPECT_EQ(context.underline, 0);
  EXPECT_EQ(context.horizontalScale, 1);
}

TEST_F(SettingCommand, FormsOfTheThreeItems) {
  values.japanese = false;
  values.ankCharsSpacing = "3";
  values.extensionFont = "1";
  context.upsideDown = 1;
  // 100: GS b, then FS C 2 FS . for 949.
  EXPECT_EQ(BuildSettingCommand(kItemSettingHeader, context, values),
            (Bytes{0x1E, 0x50, 0xA0, 60,   0x0D, 0x01, 0x00, 0x00, 0x00, 0x40, 0x02,
                   0x1B, 0x20, 3,    0x1D, 0x62, 0x01, 0x1C, 0x43, 0x02, 0x1C, 0x2E}));
  // 128: single spacing, doubled character spacing, the FS bytes before GS b.
  EXPECT_EQ(BuildSettingCommand(kItemSettingHeaderRotated, context, values),
            (Bytes{0x1E, 0x50, 0xA0, 30,   0x0D, 0x01, 0x00, 0x00, 0x00, 0x40, 0x02,
                   0x1B, 0x20, 6,    0x1C, 0x43, 0x02, 0x1C, 0x2E, 0x1D, 0x62, 0x01}));
  // 115 follows the rotation of the walk.
  EXPECT_EQ(BuildSettingCommand(kItemNormal, context, values),
            BuildSettingCommand(kItemSettingHeader, context, values));
  // Item 115 then takes the spacings of item 128 (30 single, 3 doubled to 6) but keeps the byte
  // order of item 100.
  context.rotated = 1;
  const Bytes rotated = BuildSettingCommand(kItemNormal, context, values);
  ASSERT_EQ(rotated.size(), 22u);
  EXPECT_EQ(rotated[3], 30);
  EXPECT_EQ(rotated[13], 6);
  EXPECT_EQ(rotated[14], 0x1D);  // GS b first, as item 100
}

TEST_F(SettingCommand, FontByteKanjiCodePageAndCodeTable) {
  values.japanese = false;
  // Font 3 is the row pair where the Japanese setting alone changes the byte, A0 against 50.
  const struct {
    std::int32_t font;
    bool japanese;
    std::uint8_t byte;
  } fonts[] = {{1, false, 0x00}, {2, false, 0x50}, {3, true, 0xA0},
               {3, false, 0x50}, {4, false, 0xF0}, {0, true, 0xF0}};
  for (const auto& f : fonts) {
    context.fontNumber = f.font;
    values.japanese = f.japanese;
    EXPECT_EQ(BuildSettingCommand(kItemSettingHeader, context, values)[1], f.byte) << f.font;
  }
  values.japanese = false;
  const struct {
    std::int32_t set;
    std::uint8_t kanji;
    Bytes fs;
  } sets[] = {{932, 0x08, {0x1C, 0x43, 0, 0x1C, 0x2E}},
              {949, 0x0D, {0x1C, 0x43, 2, 0x1C, 0x2E}},
              {936, 0x00, {0x1C, 0x43, 2, 0x1C, 0x26}},
              {950, 0x00, {0x1C, 0x43, 2, 0x1C, 0x26}},
              {1252, 0x00, {0x1C, 0x43, 0, 0x1C, 0x2E}}};
  for (const auto& s : sets) {
    context.characterSet = s.set;
    const Bytes bytes = BuildSettingCommand(kItemSettingHeader, context, values);
    EXPECT_EQ(bytes[4], s.kanji) << s.set;
    EXPECT_EQ(bytes[5], CharacterTableByte(s.set)) << s.set;
    // The last five bytes are the FS commands only in the order of item 100. Item 128 ends with GS
    // b.
    EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), s.fs) << s.set;
  }
}

TEST_F(SettingCommand, SmoothingFollowsLetterQuality) {
  // Setting 2 is sent as 3, and without letter quality the value is 0 whatever the setting. An
  // empty setting also gives 0.
  const struct {
    std::int32_t quality;
    std::string smoothing;
    std::uint8_t value;
  } cases[] = {{1, "2", 3}, {1, "1", 1}, {1, "0", 0}, {1, "", 0}, {0, "2", 0}};
  for (const auto& c : cases) {
    context.letterQuality = c.quality;
    values.smoothing = c.smoothing;
    // GS b stands before the FS bytes in item 100, so its value is at 16 with or without them.
    EXPECT_EQ(BuildSettingCommand(kItemSettingHeader, context, values)[16], c.value) << c.smoothing;
  }
}

TEST_F(SettingCommand, WidthAndLeftOffset) {
  const struct {
    std::string characters;
    std::int32_t recLineChars;
    bool km66d;
    std::int32_t recLineWidth;
    std::int32_t offset;
    std::int32_t width;
  } cases[] = {
      {"53", 53, false, 0, 0, 640}, {"48", 48, false, 0, 0, 576},  {"48", 42, false, 0, 30, 512},
      {"42", 42, false, 0, 0, 512}, {"36", 36, false, 0, 0, 436},  {"35", 35, false, 0, 0, 420},
      {"40", 40, false, 0, 0, 384}, {"48", 42, true, 432, 0, 432}, {"53", 53, true, 0x12345, 0, 0x2345},
  };
  for (const auto& c : cases) {
    values.lineCharacters = c.characters;
    values.recLineChars = c.recLineChars;
    values.km66d = c.km66d;
    values.recLineWidth = c.recLineWidth;
    const Bytes bytes = BuildSettingCommand(kItemSettingHeader, context, values);
    // The shift binds tighter than the or, so this reads a 16-bit value with the low byte first.
    EXPECT_EQ(bytes[7] | bytes[8] << 8, c.offset) << c.characters << "/" << c.recLineChars;
    EXPECT_EQ(bytes[9] | bytes[10] << 8, c.width) << c.characters << "/" << c.recLineChars;
  }
  // Only the setting command knows the offset case.
  values = {};
  values.lineCharacters = "48";
  values.recLineChars = 42;
  EXPECT_EQ(PrintWidthDots(values), 576);
}

TEST_F(SettingCommand, OutOfRangeSpacingsStopAt255) {
  // 200 doubles to 400, which must stop at 255 and not wrap to 144. A spacing that is not a number
  // counts as 0.
  context.lineSpacing = 200;
  values.ankCharsSpacing = "300";
  const Bytes bytes = BuildSettingCommand(kItemSettingHeader, context, values);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[13], 0xFF);
  values.ankCharsSpacing = "x";
  EXPECT_EQ(BuildSettingCommand(kItemSettingHeader, context, values)[13], 0);
}

TEST(CharacterTableByte, KnownSetsAndOthers) {
  // 0x00 is the answer for 437 and also for sets without a byte of their own, such as 936, 0 and
  // -1, so the byte alone does not tell them apart.
  const std::pair<std::int32_t, std::uint8_t> cases[] = {
      {101, 0xFE},   {102, 0xFD}, {103, 0x1A}, {437, 0x00}, {850, 0x02}, {851, 0xF9},  {852, 0x12},
      {857, 0x08},   {858, 0x13}, {860, 0x03}, {863, 0x04}, {864, 0x28}, {865, 0x05},  {866, 0x11},
      {869, 0xFA},   {874, 0xF8}, {932, 0x01}, {949, 0x01}, {998, 0xFF}, {1252, 0x10}, {28592, 0xFB},
      {28597, 0xFC}, {936, 0x00}, {950, 0x00}, {0, 0x00},   {-1, 0x00},
  };
  for (const auto& [set, byte] : cases) EXPECT_EQ(CharacterTableByte(set), byte) << set;
}

}  // namespace
}  // namespace rz::opos
