// PrintBitmap, PrintMemoryBitmap, SetBitmap and SetLogo on a link that queues nothing: every
// check in its order with its result codes, and what goes into an open transaction.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/tests/test_bmp.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using testing::BmpShape;
using testing::DeviceEntryKey;
using testing::TempFolder;
using testing::TestControlObject;

// Drives the bitmap and logo methods of a CPOSPrinter on a fake link and judges them by result
// code and by the items left in an open transaction. Bring takes a new printer as far as the
// wanted Stage, so a test calls it before anything else. A table of CheckCase rows then runs
// through one parameterised test, and the tests after it decode the raster bytes. Outside the
// error state, OPOS_E_FAILURE means that the arguments passed the checks and the job got as far as
// the link, which refused it.
enum class Stage { Opened, Enabled, Busy, BusyAsync, Error, InTransaction };

// A one- or two-colour printer on the fake link, with BMP files in a folder of its own.
class BitmapMethodsTest : public ::testing::Test {
 public:
  // Public because the calls in the case table are lambdas outside the class that get the fixture
  // as a const reference. The name is appended directly, so folder.Path() has to end in a
  // separator.
  std::string File(const std::string& name) const { return folder.Path() + name; }

 protected:
  void SetUp() override {
    // S_FALSE would mean that COM was already initialised on this thread; asking for S_OK keeps
    // one CoInitialize to one CoUninitialize per test.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
    BmpShape shape;
    shape.width = 20;
    shape.height = 10;
    // Columns 0 to 9 get 0 and columns 10 to 19 get 1. The raster tests rely on 0 coming out as
    // printed dots and 1 as blank ones.
    shape.pixel = [](std::int32_t x, std::int32_t) { return x < 10 ? 0 : 1; };
    Write("rgb.bmp", testing::MakeBmp(shape));
    // The same picture with palette indexes: a two-colour printer refuses the 24-bit file but
    // takes this one.
    shape.bitCount = 8;
    Write("indexed.bmp", testing::MakeBmp(shape));
    // Fourteen bytes, the length of a BMP file header, but starting with "he" where a bitmap has
    // "BM". The file exists, so the answer is a bad format and not OPOS_E_NOEXIST.
    Write("text.bmp", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 't', 'e', 'x', 't', '.', '.', '.', '.'});
  }
  // Takes things down against the order of their creation. The printer was opened with the key's
  // device name and the control, so it goes before both, and COM is shut down after the control,
  // the last object, has been released.
  void TearDown() override {
    printer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Binary mode matters: in text mode a byte 0x0A, such as the image height of 10 in the header,
    // would be written as 0x0D 0x0A. The temporary stream closes at the end of the statement, so
    // the file is complete when Write returns.
    std::ofstream(folder.Path() + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Walks the printer through open, claim and enable, then forces the state the case needs. Model
  // and colour capability are read from the device entry, so they are parameters here and can't be
  // changed by a test afterwards.
  void Bring(Stage stage, bool twoColours = false, const char* model = "RZ240SER") {
    // The entry must exist before OpenService looks up its name.
    key = std::make_unique<DeviceEntryKey>(
        model, std::vector<std::pair<std::string, std::string>>{{"CapRec2Color", twoColours ? "T" : "F"}});
    printer = testing::MakePrinterOnFakeLink(link);
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    // Opened stops short of the claim, which is what the cases expecting OPOS_E_NOTCLAIMED need.
    if (stage == Stage::Opened) return;
    ASSERT_EQ(printer->ClaimDevice(0), OPOS_SUCCESS);
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    // SetPropertyNumber's outcome is not looked at, so reading the property back is what shows
    // that enabling worked on the fake link.
    ASSERT_EQ(printer->GetDeviceEnabled(), 1);
    ASSERT_EQ(printer->Properties().CapRec2Color, twoColours ? 1 : 0);
    if (stage == Stage::BusyAsync) printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
    // The state is set by hand and no job is running, so it stays busy for the whole call and the
    // result doesn't depend on timing.
    if (stage == Stage::Busy || stage == Stage::BusyAsync) printer->SetState(OPOS_S_BUSY);
    if (stage == Stage::Error) printer->SetState(OPOS_S_ERROR);
    if (stage == Stage::InTransaction) {
      // Opened on the station itself, past the printer's own methods; 0 is success. From here on
      // PrintBitmap can succeed, since its output is kept and not handed to the link.
      ASSERT_EQ(printer->Station()->BeginTransaction(2), 0);
    }
  }

  // The bytes of the open transaction's raster item; empty when it holds none.
  std::vector<std::uint8_t> TransactionRaster() const {
    // TransactionData may be null. The first raster item is returned as a copy, and callers check
    // its size before they index into it, so an empty result ends a test as a failed assertion.
    if (const CPrintData* block = printer->Station()->TransactionData()) {
      for (const auto& item : block->items) {
        if (item.code == kItemRasterImage) return item.data;
      }
    }
    return {};
  }

  TempFolder folder{"bitmap_methods"};
  // Shared with the fake link inside the printer, so the record outlives printer.reset().
  std::shared_ptr<testing::FakeDeviceLink::Record> link = std::make_shared<testing::FakeDeviceLink::Record>();
  TestControlObject* control = nullptr;
  std::unique_ptr<DeviceEntryKey> key;
  std::unique_ptr<CPOSPrinter> printer;
};

// One row of the table: the stage to bring the printer to, the call to make and the codes it has
// to leave. The last two fields have defaults, so a row names them only when it differs.
struct CheckCase {
  const char* name;
  Stage stage;
  bool twoColours;
  // Gets the printer separately because the fixture's printer member is protected; the fixture
  // itself is passed for File().
  std::function<long(CPOSPrinter&, const BitmapMethodsTest&)> call;
  long expected;
  // Compared only when expected is OPOS_E_EXTENDED; for other results the value is ignored.
  long expectedExtended = 0;
  const char* model = "RZ240SER";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class BitmapChecksTest : public BitmapMethodsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BitmapChecksTest, AnswersTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  Bring(c.stage, c.twoColours, c.model);
  EXPECT_EQ(c.call(*printer, *this), c.expected);
  // The method's return value and the ResultCode property must agree, as an application may read
  // either one.
  EXPECT_EQ(printer->Properties().ResultCode, c.expected);
  if (c.expected == OPOS_E_EXTENDED) {
    EXPECT_EQ(printer->Properties().ResultCodeExtended, c.expectedExtended);
  }
}

// The defaults are values that pass the width and alignment checks: -11 keeps the image's own size
// and -1 aligns left. A case changes just the argument it is about.
long PrintFile(CPOSPrinter& p, const BitmapMethodsTest& t, const char* name, long width = -11, long align = -1) {
  return p.PrintBitmap(2, t.File(name), width, align);
}

// Hands over a bitmap the way a caller with one character per byte does: 0x42 0x4D becomes the
// characters 0x0042 0x004D. The length is passed explicitly because a BMP is full of zero bytes,
// at which a zero-terminated copy would stop. The string belongs to this function, which frees it
// after the call.
long PrintMemory(CPOSPrinter& p, const std::vector<std::uint8_t>& bytes, long type = 1) {
  std::wstring text(bytes.begin(), bytes.end());  // one byte per character
  BSTR data = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  const long result = p.PrintMemoryBitmap(2, &data, type, -11, -2);
  SysFreeString(data);
  return result;
}

std::vector<std::uint8_t> SmallBmp(std::int32_t bitCount) {
  BmpShape shape;
  shape.width = 12;
  shape.height = 3;
  shape.bitCount = bitCount;
  return testing::MakeBmp(shape);
}

// Many rows break one rule and keep the rest valid, so the code points at that rule. Others break
// two to fix the order: alignment -4 while busy gives OPOS_E_ILLEGAL, so alignment is checked
// before the state. Rows expecting OPOS_E_FAILURE show that a call got through, except
// PrintBitmapError, where the error state itself gives that code. SetBitmap with an empty name is
// among them: it needs no file and its width of 0 is not refused. Case names become test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Methods, BitmapChecksTest,
                         ::testing::Values(CheckCase{"PrintBitmapNotClaimed", Stage::Opened, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp"); },
                                                     OPOS_E_NOTCLAIMED},
                                           CheckCase{"PrintBitmapJournal", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // Calls the method directly because PrintFile always
                                                       // passes station 2.
                                                       return p.PrintBitmap(1, t.File("rgb.bmp"), -11, -1);
                                                     },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{
                                               "PrintBitmapAlignmentBeforeState", Stage::Busy, false,
                                               [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp", -11, -4); },
                                               OPOS_E_ILLEGAL},
                                           CheckCase{"PrintBitmapBusy", Stage::Busy, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp"); },
                                                     OPOS_E_BUSY},
                                           CheckCase{"PrintBitmapError", Stage::Error, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp"); },
                                                     OPOS_E_FAILURE},
                                           CheckCase{"PrintBitmapWidthZero", Stage::Enabled, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp", 0); },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"PrintBitmapWiderThanTheLine", Stage::Enabled, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp", 577); },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"PrintBitmapDoubledDotsWiderThanTheLine", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // With this property at 0 the width counts double:
                                                       // 300 dots become 600, more than the 576 of the
                                                       // line, although 300 alone would fit. It has to be
                                                       // set before the call.
                                                       p.SetPropertyNumber(PIDXPtr_RecLetterQuality, 0);
                                                       return PrintFile(p, t, "rgb.bmp", 300);
                                                     },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"PrintBitmapMissingFile", Stage::Enabled, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "missing.bmp"); },
                                                     OPOS_E_NOEXIST},
                                           CheckCase{"PrintBitmapTextFile", Stage::Enabled, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "text.bmp"); },
                                                     OPOS_E_EXTENDED, 207},
                                           CheckCase{"PrintBitmapTwoColour24Bit", Stage::Enabled, true,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp"); },
                                                     OPOS_E_EXTENDED, 207},
                                           CheckCase{"PrintBitmapTwoColourIndexedIsSent", Stage::Enabled, true,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "indexed.bmp"); },
                                                     OPOS_E_FAILURE},
                                           CheckCase{
                                               "PrintBitmapSentAndRefusedByTheLink", Stage::Enabled, false,
                                               [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp", 100, 30); },
                                               OPOS_E_FAILURE},
                                           CheckCase{"PrintBitmapIntoTransaction", Stage::InTransaction, false,
                                                     [](auto& p, auto& t) { return PrintFile(p, t, "rgb.bmp"); },
                                                     OPOS_SUCCESS},
                                           CheckCase{"PrintMemoryBitmapType", Stage::Enabled, false,
                                                     [](auto& p, auto&) { return PrintMemory(p, SmallBmp(24), 2); },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"PrintMemoryBitmapNotABmp", Stage::Enabled, false,
                                                     [](auto& p, auto&) {
                                                       // Fifteen bytes whose second letter is wrong, "BA"
                                                       // for "BM", so the signature is refused and the
                                                       // zeros after it don't matter.
                                                       return PrintMemory(
                                                           p, {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                                                     },
                                                     OPOS_E_EXTENDED, 207},
                                           CheckCase{"PrintMemoryBitmapPassesTheTransaction", Stage::InTransaction,
                                                     false, [](auto& p, auto&) { return PrintMemory(p, SmallBmp(8)); },
                                                     OPOS_E_FAILURE},
                                           CheckCase{"PrintMemoryBitmapRawBytesAreSent", Stage::Enabled, false,
                                                     [](auto& p, auto&) {
                                                       const auto bytes = SmallBmp(1);
                                                       // The second way to fill a BSTR: the bytes are
                                                       // copied unwidened, two to a character, where
                                                       // PrintMemory puts one in each. Both forms have to
                                                       // be recognised as a bitmap and reach the link.
                                                       BSTR data = SysAllocStringByteLen(
                                                           reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<UINT>(bytes.size()));
                                                       const long result = p.PrintMemoryBitmap(2, &data, 1, -11, -1);
                                                       SysFreeString(data);
                                                       return result;
                                                     },
                                                     OPOS_E_FAILURE},
                                           CheckCase{"PrintMemoryBitmapBusy", Stage::Busy, false,
                                                     [](auto& p, auto&) { return PrintMemory(p, SmallBmp(8)); },
                                                     OPOS_E_BUSY},
                                           CheckCase{"SetBitmapNumberBeforeStation", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // Number 0 and station 1 are both unacceptable here,
                                                       // and either one leads to OPOS_E_ILLEGAL.
                                                       return p.SetBitmap(0, 1, t.File("rgb.bmp"), -11, -1);
                                                     },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"SetBitmapTwentyOneOnlyOnAKm738", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // The file is a good one, so the number 21 is what
                                                       // gets refused on the default model.
                                                       return p.SetBitmap(21, 2, t.File("rgb.bmp"), -11, -1);
                                                     },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"SetBitmapTwentyOneOnAKm738GoesOn", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // The missing file makes the accepted number
                                                       // visible: OPOS_E_NOEXIST can come up only after 21
                                                       // has passed its check.
                                                       return p.SetBitmap(21, 2, t.File("missing.bmp"), -11, -1);
                                                     },
                                                     OPOS_E_NOEXIST, 0, "KM738SER"},
                                           CheckCase{"SetBitmapBusyEvenAsynchronous", Stage::BusyAsync, false,
                                                     [](auto& p, auto& t) {
                                                       // AsyncMode is on, yet the call is refused and not
                                                       // queued behind the running output.
                                                       return p.SetBitmap(1, 2, t.File("rgb.bmp"), -11, -1);
                                                     },
                                                     OPOS_E_BUSY},
                                           CheckCase{"SetBitmapWidthAgainstTheLine", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // One dot more than the line's 576; the row with 576
                                                       // below gets past this check.
                                                       return p.SetBitmap(1, 2, t.File("rgb.bmp"), 577, -1);
                                                     },
                                                     OPOS_E_ILLEGAL},
                                           CheckCase{"SetBitmapUndoubledWidthFits", Stage::Enabled, false,
                                                     [](auto& p, auto& t) {
                                                       // The counterpart of the doubled PrintBitmap case:
                                                       // SetBitmap does not double the width, otherwise 576
                                                       // would count as 1152 and be refused. The text file
                                                       // then gives the format error, which tells a passed
                                                       // width check from a failed one.
                                                       p.SetPropertyNumber(PIDXPtr_RecLetterQuality, 0);
                                                       return p.SetBitmap(1, 2, t.File("text.bmp"), 576, -1);
                                                     },
                                                     OPOS_E_EXTENDED, 207},
                                           CheckCase{"SetBitmapEmptyNameDeletes", Stage::Enabled, false,
                                                     [](auto& p, auto&) { return p.SetBitmap(3, 2, "", 0, -1); },
                                                     OPOS_E_FAILURE},
                                           CheckCase{"SetLogoLocation", Stage::Enabled, false,
                                                     [](auto& p, auto&) { return p.SetLogo(3, "x"); }, OPOS_E_ILLEGAL},
                                           CheckCase{"SetLogoBusyEvenAsynchronous", Stage::BusyAsync, false,
                                                     [](auto& p, auto&) { return p.SetLogo(1, "x"); }, OPOS_E_BUSY},
                                           CheckCase{"SetLogoInTheErrorState", Stage::Error, false,
                                                     [](auto& p, auto&) { return p.SetLogo(2, "x"); }, OPOS_SUCCESS},
                                           CheckCase{"SetLogoDisabled", Stage::Opened, false,
                                                     [](auto& p, auto&) { return p.SetLogo(1, "x"); },
                                                     OPOS_E_NOTCLAIMED}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 20 x 10 image, black on its left half, as GS v 0 in the transaction.
TEST_F(BitmapMethodsTest, PrintBitmapPutsTheRasterIntoTheTransaction) {
  Bring(Stage::InTransaction);
  ASSERT_EQ(printer->PrintBitmap(2, File("rgb.bmp"), -11, -2), OPOS_SUCCESS);
  const std::vector<std::uint8_t> raster = TransactionRaster();
  // ESC a 1 centres, as asked for by -2. In GS v 0 the width is 3 bytes, 20 dots rounded up to 24,
  // and the height is 0x0A, 10 rows.
  const std::vector<std::uint8_t> head{0x1B, 0x61, 0x01, 0x1D, 0x76, 0x30, 0x00, 0x03, 0x00, 0x0A, 0x00};
  ASSERT_EQ(raster.size(), head.size() + 30);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), raster.begin()));
  for (std::size_t row = 0; row < 10; ++row) {
    // Rows follow each other without padding, so row 0 starts at byte 11, row 1 at 14 and row 9 at
    // 38. Ten set dots are 0xFF and the top two bits of the next byte, 0xC0.
    const std::size_t at = head.size() + 3 * row;
    EXPECT_EQ(std::vector<std::uint8_t>(raster.begin() + at, raster.begin() + at + 3),
              (std::vector<std::uint8_t>{0xFF, 0xC0, 0x00}))
        << "row " << row;
  }
}

// Turned by 180 degrees on a two-colour printer: upside-down on, the black left half comes
// out on the right, and left alignment becomes right.
TEST_F(BitmapMethodsTest, UpsideDownTwoColourBitmapIsFlippedAndRightAligned) {
  Bring(Stage::InTransaction, true);
  // Set on the station after the transaction has begun, so the change of mode is itself recorded
  // as the item in front of the bitmap.
  printer->Station()->SetUpsideDown(1);
  ASSERT_EQ(printer->PrintBitmap(2, File("indexed.bmp"), -11, -1), OPOS_SUCCESS);
  const CPrintData* block = printer->Station()->TransactionData();
  ASSERT_NE(block, nullptr);
  ASSERT_FALSE(block->items.empty());
  EXPECT_EQ(block->items.front().code, kItemUpsideDown);
  const std::vector<std::uint8_t> raster = TransactionRaster();
  // Counted as 3 bytes of command, 4 of length, 2 for the function, 4 of parameters and 4 for
  // width and height.
  constexpr std::size_t kPlaneHead = 17;  // GS 8 L, its length, fn 112 and the image's size
  ASSERT_GT(raster.size(), kPlaneHead + 3);
  // The set dots move from 0-9 to 10-19: none in byte 0, dots 10 to 15 in byte 1 (0x3F) and 16 to
  // 19 in byte 2 (0xF0).
  EXPECT_EQ(std::vector<std::uint8_t>(raster.begin() + kPlaneHead, raster.begin() + kPlaneHead + 3),
            (std::vector<std::uint8_t>{0x00, 0x3F, 0xF0}));
  const std::vector<std::uint8_t> right{0x1B, 0x61, 0x02};
  // Searched for and not compared at a fixed place, because the alignment command doesn't stand at
  // the start of this item.
  EXPECT_NE(std::search(raster.begin(), raster.end(), right.begin(), right.end()), raster.end());
}

// A position is laid into the rows as a margin once; the item adds no move of its own.
TEST_F(BitmapMethodsTest, PositionBecomesTheRowsLeftMargin) {
  Bring(Stage::InTransaction);
  ASSERT_EQ(printer->PrintBitmap(2, File("rgb.bmp"), -11, 30), OPOS_SUCCESS);
  const std::vector<std::uint8_t> raster = TransactionRaster();
  // ESC a 0, GS v 0 with rows of (30 + 24) / 8 rounded up = 7 bytes, 10 rows.
  const std::vector<std::uint8_t> head{0x1B, 0x61, 0x00, 0x1D, 0x76, 0x30, 0x00, 0x07, 0x00, 0x0A, 0x00};
  // Seven bytes in each of 10 rows; with the margin missing it would be 30, as in the centred
  // case.
  ASSERT_EQ(raster.size(), head.size() + 70);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), raster.begin()));
  // Dots 30 to 39 of the first row: bits 6-7 of byte 3, all of byte 4.
  EXPECT_EQ(std::vector<std::uint8_t>(raster.begin() + 11, raster.begin() + 18),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x03, 0xFF, 0x00, 0x00}));
}

// A rotated print is open for text only: a bitmap, which is not turned, goes to the link at
// once (which refuses it here) instead of into the rotated page.
TEST_F(BitmapMethodsTest, UnrotatedBitmapUnderARotatedPrintGoesToTheLink) {
  Bring(Stage::Enabled);
  ASSERT_EQ(printer->RotatePrint(2, 0x0101), OPOS_SUCCESS);
  // These two asserts establish the premise: the rotation just opened leaves bitmaps unturned. If
  // it covered them, the result below would say nothing about this path.
  ASSERT_EQ(printer->Station()->BitmapRotated(), 0);
  ASSERT_EQ(printer->Station()->BitmapRotationDirection(), 0);
  // OPOS_SUCCESS would mean that the bitmap had been kept in the rotated page.
  EXPECT_EQ(printer->PrintBitmap(2, File("rgb.bmp"), -11, -2), OPOS_E_FAILURE);
}

}  // namespace
}  // namespace rz::opos
