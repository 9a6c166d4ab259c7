/*
 * Runs single tokens through EmitTokenCommand and compares the printer bytes left in each token's
 * data. Tokens come either from text through the tokenizer or, where text is not enough, from an
 * item built by hand. Context and values belong to the fixture, so what one token changes, such as
 * a scale, the rotation or the underline, is seen by the next token and by later calls in the same
 * test. Several tests check that carried state as well as the bytes.
 */
#include "opos/translate/token_emitters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::Bytes;
using testing::ToBytes;

// Emits the tokens of print data with one context, as the send-time walk does.
class TokenEmitters : public ::testing::Test {
 protected:
  TokenEmitters() {
    values.lineCharacters = "48";
    values.recLineChars = 48;
    values.extensionFont = "0";
    values.ankCharsSpacing = "0";
    values.smoothing = "0";
    // Cuts depend on the station: with 1 in its place, the plain cut below emits nothing.
    context.station = 2;
    context.fontNumber = 1;
  }

  // The bytes of each token of `text` after emitting, in order.
  std::vector<Bytes> Emit(const std::string& text) {
    CPrintData block = testing::Tokenize(text);
    std::vector<Bytes> out;
    // By reference, because EmitTokenCommand writes its result into the item.
    for (auto& item : block.items) {
      EmitTokenCommand(item, context, values);
      out.push_back(item.data);
    }
    return out;
  }
  // For text that must give exactly one token. A wrong count is reported but does not stop the
  // test, so the empty case must not reach front().
  Bytes EmitOne(const std::string& text) {
    const auto all = Emit(text);
    EXPECT_EQ(all.size(), 1u) << text;
    return all.empty() ? Bytes{} : all.front();
  }
  // Goes past the tokenizer, so a test can pass any code and number and can give the item bytes
  // before the emitter sees it.
  Bytes EmitItem(std::int32_t code, std::int32_t number, Bytes bytes = {}) {
    CPrintToken item;
    item.code = code;
    item.number = number;
    item.data = std::move(bytes);
    EmitTokenCommand(item, context, values);
    return item.data;
  }

  EmitterValues values;
  TranslateContext context;
};

TEST_F(TokenEmitters, FixedCommands) {
  // An empty list means the token is dropped without output. Numbers out of range are handled by
  // command: 300lF stops at 255, while 101P, 3uC and 22B give nothing. A missing number counts as
  // 1 for lF and uC and as a full cut for P, but a written 0 differs: 0lF feeds no lines, and 0P
  // and 0uC give nothing.
  const struct {
    std::string form;
    Bytes bytes;
  } cases[] = {
      {"bC", {0x1B, 0x45, 0x01}},
      {"!bC", {0x1B, 0x45, 0x00}},
      {"rvC", {0x1D, 0x42, 0x01}},
      {"!rvC", {0x1D, 0x42, 0x00}},
      {"rA", {0x1B, 0x61, 0x02}},
      {"cA", {0x1B, 0x61, 0x01}},
      {"1C", {0x1D, 0x21, 0x00}},
      {"2C", {0x1D, 0x21, 0x10}},
      {"3C", {0x1D, 0x21, 0x01}},
      {"4C", {0x1D, 0x21, 0x11}},
      {"P", {0x1B, 0x69}},
      {"100P", {0x1B, 0x69}},
      {"50P", {0x1B, 0x6D}},
      {"1P", {0x1B, 0x6D}},
      {"101P", {}},
      {"0P", {}},
      {"300lF", {0x1B, 0x64, 0xFF}},
      {"lF", {0x1B, 0x64, 0x01}},
      {"0lF", {0x1B, 0x64, 0x00}},
      {"3uC", {}},
      {"2uC", {0x1B, 0x2D, 0x02, 0x1C, 0x2D, 0x02}},
      {"uC", {0x1B, 0x2D, 0x01, 0x1C, 0x2D, 0x01}},
      {"1uC", {0x1B, 0x2D, 0x01, 0x1C, 0x2D, 0x01}},
      {"0uC", {}},
      {"22B", {}},
      {"0B", {}},
      {"21B", {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 'L', '1', 0x02, 0x02}},
      {"3B", {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x23, 0x02, 0x02}},
      {"rC", {}},
      {"sL", {}},
      {"iC", {}},
      {"!iC", {}},
      {"fT", {}},
      {"sP", {}},
      {"sC", {}},
      {"rF", {}},
      {"2rC", {}},
      {"fC", {}},
      {"tbC", {}},
      {"!tpC", {}},
      {"tL", {}},
      {"bL", {}},
      {"9hC", {}},
      {"0vC", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(EmitOne("\x1b|" + c.form), c.bytes) << c.form;
  EXPECT_EQ(EmitOne("\n"), Bytes{0x0A});
  EXPECT_EQ(EmitOne("text"), ToBytes("text"));
  // The number counts the bytes that follow and belong to the token, so the line feed stays inside
  // it and does not become a token of its own.
  EXPECT_EQ(EmitOne("\x1b|3Eab\n"), ToBytes("ab\n"));
}

TEST_F(TokenEmitters, ScalesCarryBetweenTokens) {
  // GS ! holds width - 1 in the high four bits and height - 1 in the low four. Width 2 gives 0x10,
  // and height 3 added to it gives 0x12.
  EXPECT_EQ(Emit("\x1b|2hC\x1b|3vC"), (std::vector<Bytes>{{0x1D, 0x21, 0x10}, {0x1D, 0x21, 0x12}}));
  EXPECT_EQ(context.horizontalScale, 2);
  EXPECT_EQ(context.verticalScale, 3);
  // vC without a number sets the height back to 1 but keeps width 2 from the call before, so the
  // byte is 0x10 again.
  EXPECT_EQ(Emit("\x1b|vC\x1b|8hC"), (std::vector<Bytes>{{0x1D, 0x21, 0x10}, {0x1D, 0x21, 0x70}}));
  Emit("\x1b|2uC");
  EXPECT_EQ(context.underline, 2);
  // ESC |N repeats the setting command and starts the attributes afresh.
  Emit("\x1b|N");
  EXPECT_EQ(context.underline, 0);
  EXPECT_EQ(context.horizontalScale, 1);
  EXPECT_EQ(context.verticalScale, 1);
}

TEST_F(TokenEmitters, CutsOnMarkFeedPrintersAndOtherStations) {
  // With these flags the cut is wrapped between two FS ( L commands.
  values.modelFeatureFlags = 15;
  EXPECT_EQ(EmitOne("\x1b|50P"),
            (Bytes{0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30, 0x1B, 0x6D, 0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32}));
  context.station = 1;
  EXPECT_EQ(EmitOne("\x1b|P"), Bytes{});
  values.modelFeatureFlags = 0;
  values.recLinesToPaperCut = 40;
  // The station is still 1 here, so the feed with cut goes out where the plain cut did not.
  EXPECT_EQ(EmitOne("\x1b|fP"), (Bytes{0x1B, 0x64, 40, 0x1B, 0x69}));  // no station test
}

TEST_F(TokenEmitters, FeedBeforeCut) {
  const struct {
    std::int32_t linesToCut;
    bool rotated;
    std::string form;
    Bytes bytes;
  } cases[] = {
      {40, false, "90fP", {0x1B, 0x64, 40, 0x1B, 0x6D}},
      {40, true, "fP", {0x1B, 0x64, 80, 0x1B, 0x69}},
      {200, true, "fP", {0x1B, 0x64, 0xFF, 0x1B, 0x69}},
      {0x7FFFFFFF, true, "fP", {0x1B, 0x64, 0xFF, 0x1B, 0x69}},
      {-1, false, "fP", {}},
      {40, false, "101fP", {}},
  };
  for (const auto& c : cases) {
    values.recLinesToPaperCut = c.linesToCut;
    context.rotated = c.rotated ? 1 : 0;
    EXPECT_EQ(EmitOne("\x1b|" + c.form), c.bytes) << c.linesToCut << c.form;
  }
}

TEST_F(TokenEmitters, FeedInMapModeUnits) {
  const struct {
    std::int32_t mapMode;
    bool rotated;
    std::string form;
    Bytes bytes;
  } cases[] = {
      {1, false, "uF", {0x1B, 0x4A, 2}},     {1, false, "10uF", {0x1B, 0x4A, 20}},
      {1, true, "10uF", {0x1B, 0x4A, 10}},   {1, false, "200uF", {0x1B, 0x4A, 0xFF}},
      {4, false, "100uF", {0x1B, 0x4A, 16}},  // 1 mm = 8 dots
      {1, false, "0uF", {0x1B, 0x4A, 0}},
  };
  for (const auto& c : cases) {
    values.mapMode = c.mapMode;
    context.rotated = c.rotated ? 1 : 0;
    EXPECT_EQ(EmitOne("\x1b|" + c.form), c.bytes) << c.mapMode << c.form;
  }
}

TEST_F(TokenEmitters, NegativeNumbersGiveNothing) {
  for (const std::int32_t code : {kItemFeedLines, kItemFeedUnits, kItemUnderline, kItemHorizontalScale,
                                  kItemVerticalScale, kItemPaperCut, kItemFeedCut, kItemBitmap}) {
    // Uses -2 because -1 is passed in this file for items that carry no number, such as the left
    // alignment.
    EXPECT_EQ(EmitItem(code, -2), Bytes{}) << code;
  }
}

TEST_F(TokenEmitters, SecondColourLogosAndUpsideDown) {
  EXPECT_EQ(EmitOne("\x1b|rC"), Bytes{});
  values.capRec2Color = 1;
  EXPECT_EQ(EmitOne("\x1b|rC"), (Bytes{0x1D, 0x28, 0x4E, 0x02, 0x00, 0x30, 0x32}));

  // values keeps only pointers to these two, so they must outlive the Emit calls.
  const Bytes top = {1, 2, 3};
  const Bytes bottom = {4};
  values.topLogo = &top;
  values.bottomLogo = &bottom;
  EXPECT_EQ(Emit("\x1b|tL\x1b|bL"), (std::vector<Bytes>{top, bottom}));
  // Both logo tokens then give nothing, although the pointers are still set.
  values.logoInDefinition = true;
  EXPECT_EQ(Emit("\x1b|tL\x1b|bL"), (std::vector<Bytes>{{}, {}}));

  // A number other than 0 is brought down to 1, in the command and in the context.
  EXPECT_EQ(EmitItem(kItemUpsideDown, 5), (Bytes{0x1B, 0x7B, 0x01}));
  EXPECT_EQ(context.upsideDown, 1);
  EXPECT_EQ(EmitItem(kItemUpsideDown, 0), (Bytes{0x1B, 0x7B, 0x00}));
  EXPECT_EQ(context.upsideDown, 0);
  EXPECT_EQ(EmitItem(kItemAlignLeft, -1), (Bytes{0x1B, 0x61, 0x00}));
}

TEST_F(TokenEmitters, PrebuiltAndUnknownItemsKeepTheirBytes) {
  // For these codes the emitter must leave the bytes alone, also for 4242, which stands for a code
  // it does not know.
  for (const std::int32_t code : {101, 150, 152, 161, 200, 305, 406, 407, 408, 501, 502, 609, 701, 4242}) {
    EXPECT_EQ(EmitItem(code, 3, {9, 8, 7}), (Bytes{9, 8, 7})) << code;
  }
}

TEST_F(TokenEmitters, RotatedSectionFraming) {
  values.lineCharacters = "42";
  // A section of height 0 sends nothing but still switches the context to rotated.
  EXPECT_EQ(EmitItem(kItemRotateBeginLeft, 0), Bytes{});
  EXPECT_EQ(context.rotated, 1);
  // ESC W ends with width and height, low byte first: 42 characters are 512 dots (00 02), and 300
  // doubles to 600 (58 02).
  EXPECT_EQ(EmitItem(kItemRotateBeginLeft, 300),
            (Bytes{0x1B, 0x4C, 0x1B, 0x54, 1, 0x1B, 0x57, 0, 0, 0, 0, 0x00, 0x02, 0x58, 0x02}));
  // Heights stop at 1662 dots, or 831 with a second colour.
  EXPECT_EQ(EmitItem(kItemRotateBeginRight, 5000),
            (Bytes{0x1B, 0x4C, 0x1B, 0x54, 3, 0x1B, 0x57, 0, 0, 0, 0, 0x00, 0x02, 0xFC, 0x0C}));
  context.secondColour = 1;
  // 831 doubled is 1662 or 0x067E, so the high byte at the end is 0x06.
  EXPECT_EQ(EmitItem(kItemRotateBeginRight, 5000).back(), 0x06);

  const Bytes pageEnd = {0x0C, 0x1B, 0x33, 60};
  EXPECT_EQ(EmitItem(kItemRotateEnd, 120, pageEnd), pageEnd);
  EXPECT_EQ(context.rotated, 0);
  context.rotated = 1;
  // With number 0 the prepared bytes are dropped, but the rotation must end all the same, or later
  // spacings and feeds would come out wrong.
  EXPECT_EQ(EmitItem(kItemRotateEnd, 0, pageEnd), Bytes{});
  EXPECT_EQ(context.rotated, 0);
}

TEST_F(TokenEmitters, ContextItemsSetTheContextAndEmitNothing) {
  EXPECT_EQ(EmitItem(kItemLineSpacing, 30), Bytes{});
  EXPECT_EQ(EmitItem(kItemFontNumber, 2), Bytes{});
  EXPECT_EQ(EmitItem(kItemLetterQuality, 1), Bytes{});
  EXPECT_EQ(EmitItem(kItemCharacterSet, 949), Bytes{});
  EXPECT_EQ(context.lineSpacing, 30);
  EXPECT_EQ(context.fontNumber, 2);
  EXPECT_EQ(context.letterQuality, 1);
  EXPECT_EQ(context.characterSet, 949);
  // Shares lineSpacing with the plain item, so the later of the two wins.
  EXPECT_EQ(EmitItem(kItemLineSpacingRotated, 24), Bytes{});
  EXPECT_EQ(context.lineSpacing, 24);
  // The two last bytes are 1 after the context items above, where 3B in FixedCommands ends with 2
  // and 2.
  EXPECT_EQ(EmitItem(kItemBitmap, 1), (Bytes{0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x21, 1, 1}));
}

// TrackTextAttribute updates the context from an item. Underline is not among the attributes it
// follows, so the 2 passed near the end must leave the field at 0.
TEST(TrackTextAttribute, NotesUpsideDownBoldAndReverse) {
  TranslateContext context;
  const auto track = [&](std::int32_t code, std::int32_t number) {
    CPrintToken item;
    item.code = code;
    item.number = number;
    TrackTextAttribute(item, context);
  };
  track(kItemUpsideDown, 1);
  track(kItemBoldOn, -1);
  track(kItemReverseOn, -1);
  EXPECT_EQ(context.upsideDown, 1);
  EXPECT_EQ(context.bold, 1);
  EXPECT_EQ(context.reverse, 1);
  track(kItemUpsideDown, 0);
  track(kItemBoldOff, -1);
  track(kItemReverseOff, -1);
  track(kItemUnderline, 2);
  EXPECT_EQ(context.upsideDown, 0);
  EXPECT_EQ(context.bold, 0);
  EXPECT_EQ(context.reverse, 0);
  EXPECT_EQ(context.underline, 0);
}

}  // namespace
}  // namespace rz::opos
