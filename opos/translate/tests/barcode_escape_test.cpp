/*
 * Checks how a barcode escape goes from its text body to a print request. A parser reads the body
 * into numbers and data; a second step holds these against a context of printer settings and
 * either returns a request with its maximum width or drops the escape. The fixture joins both
 * steps, and some tests change its context between calls, so later expectations in a test depend
 * on the settings made before them. One test carries the request on into the barcode builder and
 * searches the bytes it gives.
 */
#include "opos/translate/barcode_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/barcode_builder.h"
#include "opos/translate/barcode_checks.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

TEST(ParseBarcodeEscapeBody, FieldsInOrder) {
  // The numbers follow the letters s, h, w, a and t in that order, and everything after the d up
  // to the closing e is data, line ends included.
  const auto body = ParseBarcodeEscapeBody("s204h4w200a-2t-13dAB\r\nCDe");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->symbology, 204);
  EXPECT_EQ(body->height, 4);
  EXPECT_EQ(body->width, 200);
  EXPECT_EQ(body->alignment, -2);
  EXPECT_EQ(body->textPosition, -13);
  EXPECT_EQ(body->data, "AB\r\nCD");
  // The data may hold the letters of the fields; only the last byte ends it.
  EXPECT_EQ(ParseBarcodeEscapeBody("s108h50w400a-1t-11dsehedee")->data, "sehede");
}

TEST(ParseBarcodeEscapeBody, NotABody) {
  const std::vector<std::string> cases = {
      "s204h4w200a-2t-13dABC",   // no final "e"
      "s204h4w200a-2t-13e",      // no "d"
      "h4s204w200a-2t-13dABCe",  // fields out of order
      "s204h4w200a-2x-13dABCe",  // other character before "d"
      "s-204h4w200a-2t-13dABCe", // no sign on the symbology
      "s204h4w20 0a-2t-13dABCe",
      "",
      "e",
  };
  // The body is streamed into the message because the loop shares one expectation, which alone
  // would not tell which text was accepted.
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseBarcodeEscapeBody(c)) << c;
  }
}

// Twenty digits overflow 32 bits, so the value stops at 2147483647 instead of wrapping. The
// negative end is the same number negated, one short of the smallest int32.
TEST(ParseBarcodeEscapeBody, HugeNumbersStopAtTheLargestValue) {
  const auto body = ParseBarcodeEscapeBody("s204h99999999999999999999w1a-99999999999999t-11dxe");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->height, 2147483647);
  EXPECT_EQ(body->alignment, -2147483647);
}

// Starts from a receipt line of 576 dots and a conversion that leaves units as they are, so the
// numbers in a body can be read as dots until a test sets another conversion.
class CheckBarcodeEscapeTest : public testing::Test {
 protected:
  CheckBarcodeEscapeTest() {
    context.recLineWidth = 576;
    context.toDots = [](std::int32_t units) { return units; };
  }

  std::optional<BarcodeEscapeRequest> Check(const std::string& text) {
    // Kept in the member so that the text outlives this call, should the result refer to it. The
    // next Check replaces it.
    body = text;
    const auto parsed = ParseBarcodeEscapeBody(body);
    // ASSERT_TRUE cannot be used in a function that returns a value. A body that does not parse
    // therefore fails the test here and still gives nullopt, which keeps the refusal tests from
    // passing on a mistyped body.
    EXPECT_TRUE(parsed) << text;
    return parsed ? CheckBarcodeEscape(*parsed, context) : std::nullopt;
  }

  BarcodeEscapeContext context;
  std::string body;
};

TEST_F(CheckBarcodeEscapeTest, MapsTheOposValues) {
  const auto qr = Check("s204h4w200a-2t-11dABCe");
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->request.symbology, BarcodeSymbology::QrCode);
  EXPECT_EQ(qr->request.alignment, kBarcodeAlignCentre);
  EXPECT_EQ(qr->request.textPosition, BarcodeTextPosition::None);
  EXPECT_EQ(qr->request.data, "ABC");
  EXPECT_EQ(qr->maximumWidth, 576);
  EXPECT_EQ(Check("s108h50w400a-1t-12dABe")->request.alignment, kBarcodeAlignLeft);
  EXPECT_EQ(Check("s108h50w400a-3t-13dABe")->request.alignment, kBarcodeAlignRight);
  EXPECT_EQ(Check("s108h50w400a-3t-13dABe")->request.textPosition, BarcodeTextPosition::Below);
  // With two dots per unit, a position of 50 becomes 100 just as height 25 becomes 50 and width
  // 200 becomes 400. A non-negative alignment is thus a distance that needs converting, unlike the
  // codes -1 to -3.
  context.toDots = [](std::int32_t units) { return units * 2; };
  const auto position = Check("s108h25w200a50t-12dABe");
  ASSERT_TRUE(position);
  EXPECT_EQ(position->request.alignment, 100);
  EXPECT_EQ(position->request.height, 50);
  EXPECT_EQ(position->request.width, 400);
}

TEST_F(CheckBarcodeEscapeTest, DropsWhatTheChecksRefuse) {
  // These bodies all parse, so the refusal comes from the checks. Several stand one step past a
  // limit: position 577 on a line of 576, bar height 256 against 255, QR module 17 against 16.
  const std::vector<std::string> dropped = {
      "s203h4w200a-2t-11dABCe",   // Data Matrix
      "s201h20w200a-2t-11dABCe",  // PDF417 not enabled
      "s108h0w200a-2t-11dABe",    // height below 1
      "s108h50w0a-2t-11dABe",     // width below 1
      "s108h50w200a577t-11dABe",  // position beyond the line
      "s108h50w200a-4t-11dABe",
      "s108h50w200a-2t-14dABe",   // text position
      "s108h256w200a-2t-11dABe",  // bar height beyond 255
      "s108h50w577a-2t-11dABe",   // beyond the maximum width
      "s204h17w200a-2t-11dABCe",  // QR module 1-16
      "s204h4w20a-2t-11dABCe",    // QR at least 21 dots
      "s205h4w10a-2t-11dABCe",    // Micro QR at least 11 dots
  };
  for (const auto& text : dropped) {
    EXPECT_FALSE(Check(text)) << text;
  }
  // Counterpart of the refused width 10: 11 dots is the smallest Micro QR width and must pass.
  EXPECT_TRUE(Check("s205h4w11a-2t-11dABCe"));
}

TEST_F(CheckBarcodeEscapeTest, Pdf417BoundsSwapInsideARotatePrint) {
  context.pdf417Enabled = true;
  // Upright, the height may reach 831 and the width the 576 dots of the line. The next two bodies
  // miss by one dot: height 832, and width 171 where one column at module 2 takes 172.
  EXPECT_TRUE(Check("s201h831w576a-2t-11dABCe"));
  EXPECT_FALSE(Check("s201h832w576a-2t-11dABCe"));
  EXPECT_FALSE(Check("s201h12w171a-2t-11dABCe"));
  context.insideRotatePrint = true;
  // 0x0102 is 258, the left turn. Inside a rotate print the bounds change places, so width 831 and
  // height 576 pass together, and height 577 fails below.
  context.currentRotation = 0x0102;
  const auto sideways = Check("s201h576w831a-3t-11dABCe");
  ASSERT_TRUE(sideways);
  EXPECT_EQ(sideways->maximumWidth, 831);
  EXPECT_EQ(sideways->request.alignment, kBarcodeAlignLeft);  // two-dimensional symbols start left
  EXPECT_EQ(sideways->request.rotation, BarcodeRotation::Left90);
  EXPECT_FALSE(Check("s201h577w831a-2t-11dABCe"));
}

TEST_F(CheckBarcodeEscapeTest, RotationAndPageModeWidth) {
  // 260 is not one of the three turned values and falls back to Normal instead of dropping the
  // barcode.
  const std::vector<std::pair<std::int32_t, BarcodeRotation>> rotations = {
      {1, BarcodeRotation::Normal},
      {257, BarcodeRotation::Right90},
      {258, BarcodeRotation::Left90},
      {259, BarcodeRotation::Turned180},
      {260, BarcodeRotation::Normal}};
  for (const auto& [current, rotation] : rotations) {
    context.currentRotation = current;
    EXPECT_EQ(Check("s108h50w400a-1t-11dABe")->request.rotation, rotation) << current;
  }
  // The rotation is still 260 from the last loop round, so the symbol is upright. Page mode
  // replaces the line width of 576 by 1662, and the two-colour capability halves that to 831.
  context.pageModeOpen = true;
  EXPECT_EQ(Check("s108h50w400a-1t-11dABe")->maximumWidth, 1662);
  context.capRec2Color = true;
  EXPECT_EQ(Check("s108h50w400a-1t-11dABe")->maximumWidth, 831);
}

TEST_F(CheckBarcodeEscapeTest, DataWithLineEndsPrintsAsOneSymbol) {
  const auto request = Check("s204h4w200a-2t-11dA\r\nBe");
  ASSERT_TRUE(request);
  BarcodeStation station;
  station.maximumWidth = request->maximumWidth;
  station.recLineWidth = 576;
  const auto built = BuildBarcode(request->request, station);
  ASSERT_TRUE(built);
  // The QR store command: the length 0x07 0x00 is low byte first and counts the three bytes 0x31
  // 0x50 0x30 plus the four data bytes. Data cut at the line end would give another length.
  const std::vector<std::uint8_t> store = {0x1D, 0x28, 0x6B, 0x07, 0x00, 0x31, 0x50, 0x30, 'A', '\r', '\n', 'B'};
  // A search, because the built bytes hold other commands besides this one.
  EXPECT_NE(std::search(built->bytes.begin(), built->bytes.end(), store.begin(), store.end()), built->bytes.end());
}

TEST(PrintBarCodeWidthLimit, PageAreaWhenSideways) {
  // With the first flag set, the line width of 576 plays no part: the result is 1662, or 831 when
  // the second flag is set too. Without the first flag the second changes nothing.
  EXPECT_EQ(PrintBarCodeWidthLimit(true, true, 576), 831);
  EXPECT_EQ(PrintBarCodeWidthLimit(true, false, 576), 1662);
  EXPECT_EQ(PrintBarCodeWidthLimit(false, true, 576), 576);
}

TEST(BarcodeEscapeAlignmentItem, ItemPerAlignmentState) {
  EXPECT_EQ(BarcodeEscapeAlignmentItem(-1), kItemAlignLeft);
  EXPECT_EQ(BarcodeEscapeAlignmentItem(-2), kItemAlignCentre);
  EXPECT_EQ(BarcodeEscapeAlignmentItem(-3), kItemAlignRight);
}

}  // namespace
}  // namespace rz::opos
