// RotatePrint, TransactionPrint and the page-mode methods on a link that queues nothing: the
// checks in their order, the rotation fields each Rotation value sets, and what the
// transaction and rotate buffers hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_printer_fixture.h"
#include "failing_allocation.h"

namespace rz::opos {
namespace {

using Stage = testing::FakePrinterTest::Stage;

// The rotation fields as one value, for comparison.
struct RotationFields {
  // In the table below, a value with the 0x1000 bit stores its low three digits here, so 0x3102
  // leaves 0x0102; accepted values without that bit show 1.
  long current;
  long upsideDown;
  // The three bitmap fields react to the 0x2000 bit; Normal also clears this one and
  // bitmapUpsideDown.
  long bitmapRotated;
  // 0 for right and 1 for left; a Rotation value that does not turn bitmaps sideways leaves it as
  // it was.
  long bitmapDirection;
  long bitmapUpsideDown;
  // True between an accepted right or left rotation and the RotatePrint that ends it; upside down
  // does not open one.
  bool rotateOpen;
  bool operator==(const RotationFields&) const = default;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RotationFields; without it a mismatch would be shown as raw bytes.
void PrintTo(const RotationFields& f, std::ostream* os) {
  *os << "{current " << f.current << ", U " << f.upsideDown << ", bitmap rotated " << f.bitmapRotated
      << ", direction " << f.bitmapDirection << ", bitmap U " << f.bitmapUpsideDown << ", R " << f.rotateOpen << "}";
}

class RotationTest : public testing::FakePrinterTest {
 protected:
  // The initializer is positional, so its order must stay that of the RotationFields members; five
  // of the six are long, and a swap among them would compile unnoticed.
  RotationFields Fields() {
    return {printer->Properties().currentRotation, Station().UpsideDown(), Station().BitmapRotated(),
            Station().BitmapRotationDirection(), Station().BitmapUpsideDown(), Station().IsRotateOpen()};
  }
};

struct RotationCase {
  long rotation;
  long result;
  RotationFields after;
};

class RotationChangeTest : public RotationTest, public ::testing::WithParamInterface<RotationCase> {};

// Inside a transaction (so the upside-down blocks are kept, not refused), from bitmap fields
// preset to 1 so that a field the value leaves alone shows as 1.
TEST_P(RotationChangeTest, SetsTheRotationFieldsOfItsValue) {
  const RotationCase& c = GetParam();
  Bring(Stage::Enabled);
  // The transaction must begin before the presets: beginning one clears the bitmap fields to 0, as
  // the tests further down show.
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  Station().SetBitmapRotated(1);
  Station().SetBitmapRotationDirection(1);
  Station().SetBitmapUpsideDown(1);
  EXPECT_EQ(printer->RotatePrint(2, c.rotation), c.result);
  EXPECT_EQ(Fields(), c.after);
}

// What the presets look like after a refused value: the three bitmap 1s stay and no rotated print
// is opened.
constexpr RotationFields kUnchanged{1, 0, 1, 1, 1, false};

// Reading a row: 0x3102 has the 0x1000 bit, so current becomes 0x0102; it has the 0x2000 bit, so
// the bitmap is rotated, direction 1, not upside down; and it is a left rotation, so a rotated
// print opens. 0x1102 lacks the 0x2000 bit and shows the presets in the bitmap fields. The last
// three rows are refused with the fields untouched.
INSTANTIATE_TEST_SUITE_P(
    Values, RotationChangeTest,
    ::testing::Values(RotationCase{0x0001, 0, {1, 0, 0, 1, 0, false}},
                      RotationCase{0x0101, 0, {1, 0, 1, 1, 1, true}},
                      RotationCase{0x0102, 0, {1, 0, 1, 1, 1, true}},
                      RotationCase{0x0103, 0, {1, 1, 1, 1, 1, false}},
                      RotationCase{0x1101, 0, {0x0101, 0, 1, 1, 1, true}},
                      RotationCase{0x1102, 0, {0x0102, 0, 1, 1, 1, true}},
                      RotationCase{0x1103, 0, {0x0103, 1, 1, 1, 1, false}},
                      RotationCase{0x2101, 0, {1, 0, 1, 0, 0, true}},
                      RotationCase{0x2102, 0, {1, 0, 1, 1, 0, true}},
                      RotationCase{0x2103, 0, {1, 1, 0, 1, 1, false}},
                      RotationCase{0x3101, 0, {0x0101, 0, 1, 0, 0, true}},
                      RotationCase{0x3102, 0, {0x0102, 0, 1, 1, 0, true}},
                      RotationCase{0x3103, 0, {0x0103, 1, 0, 1, 1, false}},
                      RotationCase{0x0005, OPOS_E_ILLEGAL, kUnchanged},
                      RotationCase{0x0104, OPOS_E_ILLEGAL, kUnchanged},
                      RotationCase{0x4101, OPOS_E_ILLEGAL, kUnchanged}),
    [](const auto& info) {
      char name[16];
      // Googletest needs unique names of letters, digits and underscores. R, four digits and the
      // terminator take 6 of the 16 bytes; 0x0005 becomes R0005.
      std::snprintf(name, sizeof name, "R%04lX", info.param.rotation);
      return std::string(name);
    });

// Where the device stands and what it is asked; the result code stored and returned.
struct CheckCase {
  const char* name;
  Stage stage;
  long state;  // set after enabling
  std::function<long(CPOSPrinter&)> call;
  long expected;
};

class RotationChecksTest : public RotationTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(RotationChecksTest, AnswersTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  Bring(c.stage);
  // The state is set by hand just for enabled cases; the 0 in the other rows is not applied.
  if (c.stage == Stage::Enabled) printer->SetState(c.state);
  EXPECT_EQ(c.call(*printer), c.expected);
  EXPECT_EQ(printer->Properties().ResultCode, c.expected);
}

long Right(CPOSPrinter& p) { return p.RotatePrint(2, 0x0101); }
long Begin(CPOSPrinter& p) { return p.TransactionPrint(2, 11); }

// Rows with two faults fix the order of the checks: RotateValueBeforeBusy passes the bad value 5
// while busy and expects OPOS_E_ILLEGAL, so the argument is judged before the state. Normal and
// upside down outside a transaction are sent at once, hence OPOS_E_FAILURE from a link that takes
// nothing. Printing with no transaction open has nothing to send and succeeds.
INSTANTIATE_TEST_SUITE_P(
    Methods, RotationChecksTest,
    ::testing::Values(
        CheckCase{"RotateNotClaimed", Stage::Opened, 0, Right, OPOS_E_NOTCLAIMED},
        CheckCase{"RotateDisabled", Stage::Claimed, 0, Right, OPOS_E_DISABLED},
        CheckCase{"RotateJournal", Stage::Enabled, OPOS_S_IDLE, [](CPOSPrinter& p) { return p.RotatePrint(1, 1); },
                  OPOS_E_ILLEGAL},
        CheckCase{"RotateValueBeforeBusy", Stage::Enabled, OPOS_S_BUSY,
                  [](CPOSPrinter& p) { return p.RotatePrint(2, 5); }, OPOS_E_ILLEGAL},
        CheckCase{"RotateBusy", Stage::Enabled, OPOS_S_BUSY, Right, OPOS_E_BUSY},
        CheckCase{"RotateError", Stage::Enabled, OPOS_S_ERROR, Right, OPOS_E_FAILURE},
        CheckCase{"RotateNormalSendsAndIsRefused", Stage::Enabled, OPOS_S_IDLE,
                  [](CPOSPrinter& p) { return p.RotatePrint(2, 1); }, OPOS_E_FAILURE},
        CheckCase{"UpsideDownSendsAndIsRefused", Stage::Enabled, OPOS_S_IDLE,
                  [](CPOSPrinter& p) { return p.RotatePrint(2, 0x0103); }, OPOS_E_FAILURE},
        CheckCase{"TransactionNotClaimed", Stage::Opened, 0, Begin, OPOS_E_NOTCLAIMED},
        CheckCase{"TransactionDisabled", Stage::Claimed, 0, Begin, OPOS_E_DISABLED},
        CheckCase{"TransactionSlip", Stage::Enabled, OPOS_S_IDLE,
                  [](CPOSPrinter& p) { return p.TransactionPrint(4, 11); }, OPOS_E_ILLEGAL},
        CheckCase{"TransactionControlBeforeBusy", Stage::Enabled, OPOS_S_BUSY,
                  [](CPOSPrinter& p) { return p.TransactionPrint(2, 13); }, OPOS_E_ILLEGAL},
        CheckCase{"TransactionBusy", Stage::Enabled, OPOS_S_BUSY, Begin, OPOS_E_BUSY},
        CheckCase{"TransactionError", Stage::Enabled, OPOS_S_ERROR, Begin, OPOS_E_FAILURE},
        CheckCase{"TransactionPrintWithoutTransaction", Stage::Enabled, OPOS_S_IDLE,
                  [](CPOSPrinter& p) { return p.TransactionPrint(2, 12); }, OPOS_SUCCESS},
        CheckCase{"PageModePrintDisabled", Stage::Claimed, 0, [](CPOSPrinter& p) { return p.PageModePrint(1); },
                  OPOS_E_DISABLED},
        CheckCase{"PageModePrint", Stage::Enabled, OPOS_S_IDLE, [](CPOSPrinter& p) { return p.PageModePrint(1); },
                  OPOS_E_ILLEGAL},
        CheckCase{"ClearPrintAreaNotClaimed", Stage::Opened, 0, [](CPOSPrinter& p) { return p.ClearPrintArea(); },
                  OPOS_E_NOTCLAIMED},
        CheckCase{"ClearPrintArea", Stage::Enabled, OPOS_S_ERROR, [](CPOSPrinter& p) { return p.ClearPrintArea(); },
                  OPOS_E_ILLEGAL},
        CheckCase{"DrawRuledLine", Stage::Enabled, OPOS_S_IDLE,
                  [](CPOSPrinter& p) { return p.DrawRuledLine(2, "0,100", 1, 1, 1, 1); }, OPOS_E_ILLEGAL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationTest, OneRotationAtATimeUntilNormal) {
  Bring(Stage::Enabled);
  // Without the transaction, Normal after upside down would go to the link and fail, and the
  // sequence could not run on.
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  EXPECT_EQ(printer->RotatePrint(2, 0x0101), OPOS_SUCCESS);
  EXPECT_EQ(printer->RotatePrint(2, 0x0102), OPOS_E_ILLEGAL) << "a rotated print is open";
  EXPECT_EQ(printer->RotatePrint(2, 0x0001), OPOS_SUCCESS);
  EXPECT_EQ(printer->RotatePrint(2, 0x0103), OPOS_SUCCESS);
  EXPECT_EQ(printer->RotatePrint(2, 0x0101), OPOS_E_ILLEGAL) << "upside down";
  EXPECT_EQ(printer->RotatePrint(2, 0x0103), OPOS_E_ILLEGAL) << "upside down";
  EXPECT_EQ(printer->RotatePrint(2, 0x0001), OPOS_SUCCESS);
  EXPECT_EQ(printer->RotatePrint(2, 0x0101), OPOS_SUCCESS);
}

TEST_F(RotationTest, BusyRefusalComesAfterTheRotationChanged) {
  Bring(Stage::Enabled);
  printer->SetState(OPOS_S_BUSY);
  // The fields are set before the state is checked, so a caller that gets OPOS_E_BUSY still finds
  // current at 0x0102 and the bitmap fields changed; opening the rotate block comes after the
  // check and does not happen.
  EXPECT_EQ(printer->RotatePrint(2, 0x3102), OPOS_E_BUSY);
  EXPECT_EQ(Fields(), (RotationFields{0x0102, 0, 1, 1, 0, false})) << "changed, but no rotated print begun";
}

TEST_F(RotationTest, RotatedPrintEndsIntoTheTransactionFramedByTheRotationItems) {
  Bring(Stage::Enabled);
  // With asynchronous mode on, queued output would get a new OutputID, so the unchanged one below
  // means that the block went into the transaction.
  SetAsync();
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  ASSERT_EQ(printer->RotatePrint(2, 0x0102), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "Sideways\n"), OPOS_SUCCESS);
  EXPECT_TRUE(TransactionCodes().empty()) << "held in the rotate block";
  const long outputId = printer->Properties().OutputID;
  EXPECT_EQ(printer->RotatePrint(2, 0x0001), OPOS_SUCCESS);
  const std::vector<std::int32_t> codes = TransactionCodes();
  // Marker, begin and end are three items, so a fourth is the least that shows content between
  // them; stopping here also keeps the indexing in bounds.
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], kItemRotateMarker);
  EXPECT_EQ(codes[1], kItemRotateBeginLeft);
  EXPECT_EQ(codes.back(), kItemRotateEnd);
  EXPECT_EQ(printer->Properties().OutputID, outputId) << "nothing was queued";
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE) << "nothing was queued";
}

TEST_F(RotationTest, RotatedPrintRefusedByTheLinkFails) {
  Bring(Stage::Enabled);
  SetAsync();
  ASSERT_EQ(printer->RotatePrint(2, 0x0101), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "Sideways\n"), OPOS_SUCCESS) << "held in the rotate block";
  // No transaction is open, so ending the rotation hands the block to the link. The refusal must
  // still close the rotated print, or the next rotation would be answered with OPOS_E_ILLEGAL.
  EXPECT_EQ(printer->RotatePrint(2, 0x0001), OPOS_E_FAILURE);
  EXPECT_FALSE(Station().IsRotateOpen());
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
}

TEST_F(RotationTest, UpsideDownItemsGoWhereThePrintDataGoes) {
  Bring(Stage::Enabled);
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  ASSERT_EQ(printer->RotatePrint(2, 0x0103), OPOS_SUCCESS);
  ASSERT_EQ(printer->RotatePrint(2, 0x0001), OPOS_SUCCESS);
  // Neither call opens a rotate block: each puts its item straight into the transaction. The
  // setting header stands between the two, so the upside-down items are at indexes 0 and 2, with
  // number 1 for on and 0 for off.
  EXPECT_EQ(TransactionCodes(), (std::vector<std::int32_t>{kItemUpsideDown, kItemSettingHeader, kItemUpsideDown}));
  const CPrintData* block = Station().TransactionData();
  EXPECT_EQ(block->items[0].number, 1);
  EXPECT_EQ(block->items[2].number, 0);
}

TEST_F(RotationTest, TransactionBeginReplacesTheOpenOneAndDropsARotatedPrint) {
  Bring(Stage::Enabled);
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "Dropped\n"), OPOS_SUCCESS);
  ASSERT_EQ(printer->RotatePrint(2, 0x3101), OPOS_SUCCESS);
  ASSERT_FALSE(TransactionCodes().empty());
  EXPECT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  EXPECT_TRUE(Station().IsTransactionOpen());
  EXPECT_TRUE(TransactionCodes().empty()) << "a new, empty transaction";
  EXPECT_EQ(Fields(), (RotationFields{1, 0, 0, 0, 0, false}));
}

TEST_F(RotationTest, TransactionBeginUnderUpsideDownStartsWithUpsideDownOff) {
  Bring(Stage::Enabled);
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  ASSERT_EQ(printer->RotatePrint(2, 0x3103), OPOS_SUCCESS);
  EXPECT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  // The new transaction is not empty here, unlike after a right rotation: upside down was on, so
  // it starts with an item that turns it off, behind a setting header.
  EXPECT_EQ(TransactionCodes(), (std::vector<std::int32_t>{kItemSettingHeader, kItemUpsideDown}));
  EXPECT_EQ(Fields(), (RotationFields{1, 0, 0, 0, 0, false}));
}

TEST_F(RotationTest, TransactionPrintRefusedByTheLinkFailsAndClosesTheTransaction) {
  Bring(Stage::Enabled);
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  // Success here means just that the text was buffered; the link's refusal surfaces when the
  // transaction is printed. That also closes the transaction, so a second attempt has nothing to
  // send.
  ASSERT_EQ(printer->PrintNormal(2, "Lost\n"), OPOS_SUCCESS);
  EXPECT_EQ(printer->TransactionPrint(2, 12), OPOS_E_FAILURE);
  EXPECT_FALSE(Station().IsTransactionOpen());
  EXPECT_EQ(printer->TransactionPrint(2, 12), OPOS_SUCCESS) << "nothing open any more";
}

struct UnrotatedCase {
  const char* name;
  const char* model;
  std::function<long(CPOSPrinter&)> call;
};

class UnrotatedOutputTest : public RotationTest, public ::testing::WithParamInterface<UnrotatedCase> {};

// A rotated print is open without a transaction: output that is not part of it goes to the
// link at once (which refuses it here) instead of into the rotated page.
TEST_P(UnrotatedOutputTest, GoesToTheLinkInsteadOfIntoTheRotatedPrint) {
  Bring(Stage::Enabled, GetParam().model);
  ASSERT_EQ(printer->RotatePrint(2, 0x0101), OPOS_SUCCESS);
  // PrintNormal in this same position returns OPOS_SUCCESS because its text is held in the rotate
  // block, so a failure here shows that the call went past the block to the link.
  EXPECT_EQ(GetParam().call(*printer), OPOS_E_FAILURE);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, UnrotatedOutputTest,
    ::testing::Values(UnrotatedCase{"CutPaper", "RZ240SER", [](CPOSPrinter& p) { return p.CutPaper(100); }},
                      UnrotatedCase{"MarkFeed", "KM66DUSB", [](CPOSPrinter& p) { return p.MarkFeed(1); }},
                      UnrotatedCase{"PrintBarCode", "RZ240SER",
                                    [](CPOSPrinter& p) { return p.PrintBarCode(2, "4912345678904", 104, 50, 2, -2, -11); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without memory for the transaction buffer the transaction cannot begin: later output would
// print at once.
TEST_F(RotationTest, TransactionBeginWithoutABufferFails) {
  Bring(Stage::Enabled);
  // Switched on after Bring(), so that set-up gets its memory, and off again before the checks;
  // the result is kept in a variable for that reason.
  testing::FailNothrowAllocations(true);
  const long begun = printer->TransactionPrint(2, 11);
  testing::FailNothrowAllocations(false);
  EXPECT_EQ(begun, OPOS_E_FAILURE);
  EXPECT_FALSE(Station().IsTransactionOpen());
}

}  // namespace
}  // namespace rz::opos
