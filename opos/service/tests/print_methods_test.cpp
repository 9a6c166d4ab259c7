// The print methods' checks, in their order, with their result codes, on a link that queues
// nothing: a method that gets past its checks and sends is refused (111), one whose block
// went into the open transaction answers 0 without sending.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using testing::DeviceEntryKey;
using testing::TestControlObject;

// Where the device stands when the method is called.
enum class Stage { Opened, Claimed, Enabled, Busy, BusyAsync, Error, InTransaction };

// One row of the table below. `expected` is checked twice, as the call's return value and as the
// stored ResultCode. `name` becomes the end of the test's name, so googletest needs it unique and
// made of letters, digits and underscores. `model` stands last with a default, so that a row names
// a model only when the answer depends on it, as three of the MarkFeed rows do.
struct CheckCase {
  const char* name;
  Stage stage;
  std::function<long(CPOSPrinter&)> call;
  long expected;
  const char* model = "RZ240SER";
};

// SetUp makes only the control object. The device entry and the printer depend on the row's model
// and stay null until Bring has run, so a test calls Bring before it touches either.
class PrintMethodChecksTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    // CoInitialize answers S_FALSE when COM is already initialized on the thread, so asking for
    // S_OK also shows an earlier test that left it open.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
  }
  void TearDown() override {
    // The printer was opened with the control object and the entry's name, so it goes before both;
    // COM is closed last.
    printer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
  }

  // Climbs from opened to claimed to enabled and returns at the stage asked for. Busy, BusyAsync,
  // Error and InTransaction all pass through enabled first, so in those rows the claim and enable
  // checks are already met and a later check gives the answer.
  void Bring(const char* model, Stage stage) {
    key = std::make_unique<DeviceEntryKey>(model, std::vector<std::pair<std::string, std::string>>{});
    printer = testing::MakePrinterOnFakeLink(link);
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    if (stage == Stage::Opened) return;
    ASSERT_EQ(printer->ClaimDevice(0), OPOS_SUCCESS);
    if (stage == Stage::Claimed) return;
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    // The setter hands back no result here, so the property is read again to prove that the device
    // really was enabled.
    ASSERT_EQ(printer->GetDeviceEnabled(), 1);
    // AsyncMode is switched on while the state has not yet been forced to busy, and read back for
    // the same reason as DeviceEnabled.
    if (stage == Stage::BusyAsync) {
      printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
      ASSERT_EQ(printer->Properties().AsyncMode, 1);
    }
    // The state is only set, with no output behind it: the checks see a busy or failed device
    // although nothing is printing.
    if (stage == Stage::Busy || stage == Stage::BusyAsync) printer->SetState(OPOS_S_BUSY);
    if (stage == Stage::Error) printer->SetState(OPOS_S_ERROR);
    if (stage == Stage::InTransaction) {
      // Opened on the station itself rather than by a transaction call of the service object; the
      // 0 means that the transaction is open.
      ASSERT_EQ(printer->Station()->BeginTransaction(2), 0);
    }
  }

  std::shared_ptr<testing::FakeDeviceLink::Record> link = std::make_shared<testing::FakeDeviceLink::Record>();
  TestControlObject* control = nullptr;
  std::unique_ptr<DeviceEntryKey> key;
  std::unique_ptr<CPOSPrinter> printer;
};

TEST_P(PrintMethodChecksTest, AnswersTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  Bring(c.model, c.stage);
  // Taken after Bring, so that only the call under test could change it. It must stay the same in
  // the success rows too, since a block put into a transaction is not queued output.
  const long outputId = printer->Properties().OutputID;
  EXPECT_EQ(c.call(*printer), c.expected);
  EXPECT_EQ(printer->Properties().ResultCode, c.expected) << "stored as ResultCode";
  EXPECT_EQ(printer->Properties().OutputID, outputId) << "nothing was queued";
}

// Shared by the rows that differ only in stage. Station 2 is the receipt, which passes the station
// check, so the answer depends on the stage alone.
long Normal(CPOSPrinter& p) { return p.PrintNormal(2, "\x1b|bCTotal\n"); }
long Immediate(CPOSPrinter& p) { return p.PrintImmediate(2, "Now\n"); }

// Several rows exist in pairs to fix the order of checks. CutPaper(0) on a busy device is illegal
// while CutPaper(50) is busy, so the percentage is judged before the state. ChangePrintSide is
// illegal even in the error state, so the capability comes first, but PrintTwoNormal on a disabled
// device answers disabled before unsupported. ClearOutput is the odd one: it succeeds while busy
// and answers busy in the error state. OPOS_E_FAILURE has more than one source: the error state,
// the link's refusal, or data that ValidateData finds unsupported.
INSTANTIATE_TEST_SUITE_P(
    Methods, PrintMethodChecksTest,
    ::testing::Values(
        CheckCase{"PrintNormalNotClaimed", Stage::Opened, Normal, OPOS_E_NOTCLAIMED},
        CheckCase{"PrintNormalDisabled", Stage::Claimed, Normal, OPOS_E_DISABLED},
        CheckCase{"PrintNormalJournal", Stage::Enabled, [](CPOSPrinter& p) { return p.PrintNormal(1, "x"); },
                  OPOS_E_ILLEGAL},
        CheckCase{"PrintNormalSlip", Stage::Enabled, [](CPOSPrinter& p) { return p.PrintNormal(4, "x"); },
                  OPOS_E_ILLEGAL},
        CheckCase{"PrintNormalBusySynchronous", Stage::Busy, Normal, OPOS_E_BUSY},
        CheckCase{"PrintNormalBusyAsynchronousGoesOnAndIsRefused", Stage::BusyAsync, Normal, OPOS_E_FAILURE},
        CheckCase{"PrintNormalError", Stage::Error, Normal, OPOS_E_FAILURE},
        CheckCase{"PrintNormalRefusedByTheLink", Stage::Enabled, Normal, OPOS_E_FAILURE},
        CheckCase{"PrintNormalIntoTransaction", Stage::InTransaction, Normal, OPOS_SUCCESS},
        CheckCase{"PrintImmediateBusyEvenAsynchronous", Stage::BusyAsync, Immediate, OPOS_E_BUSY},
        CheckCase{"PrintImmediateError", Stage::Error, Immediate, OPOS_E_FAILURE},
        CheckCase{"PrintImmediatePassesTheTransaction", Stage::InTransaction, Immediate, OPOS_E_FAILURE},
        CheckCase{"CutPaperZero", Stage::Enabled, [](CPOSPrinter& p) { return p.CutPaper(0); }, OPOS_E_ILLEGAL},
        CheckCase{"CutPaperAboveHundred", Stage::Enabled, [](CPOSPrinter& p) { return p.CutPaper(101); },
                  OPOS_E_ILLEGAL},
        CheckCase{"CutPaperPercentageBeforeBusy", Stage::Busy, [](CPOSPrinter& p) { return p.CutPaper(0); },
                  OPOS_E_ILLEGAL},
        CheckCase{"CutPaperBusy", Stage::Busy, [](CPOSPrinter& p) { return p.CutPaper(50); }, OPOS_E_BUSY},
        CheckCase{"CutPaperIntoTransaction", Stage::InTransaction, [](CPOSPrinter& p) { return p.CutPaper(100); },
                  OPOS_SUCCESS},
        CheckCase{"MarkFeedWithoutTheCapability", Stage::Enabled, [](CPOSPrinter& p) { return p.MarkFeed(1); },
                  OPOS_E_ILLEGAL},
        CheckCase{"MarkFeedUnknownType", Stage::Enabled, [](CPOSPrinter& p) { return p.MarkFeed(3); },
                  OPOS_E_ILLEGAL, "KM66DUSB"},
        CheckCase{"MarkFeedError", Stage::Error, [](CPOSPrinter& p) { return p.MarkFeed(8); }, OPOS_E_FAILURE,
                  "KM66DUSB"},
        CheckCase{"MarkFeedIntoTransaction", Stage::InTransaction, [](CPOSPrinter& p) { return p.MarkFeed(2); },
                  OPOS_SUCCESS, "KM66DUSB"},
        CheckCase{"ValidateDataPrintable", Stage::Error,
                  [](CPOSPrinter& p) { return p.ValidateData(2, "\x1b|2uCA\x1b|100P"); }, OPOS_SUCCESS},
        CheckCase{"ValidateDataOutOfRange", Stage::Enabled,
                  [](CPOSPrinter& p) { return p.ValidateData(2, "\x1b|9uCA"); }, OPOS_E_ILLEGAL},
        CheckCase{"ValidateDataUnsupported", Stage::Enabled,
                  [](CPOSPrinter& p) { return p.ValidateData(2, "\x1b|sLA"); }, OPOS_E_FAILURE},
        CheckCase{"ValidateDataJournal", Stage::Enabled, [](CPOSPrinter& p) { return p.ValidateData(1, "A"); },
                  OPOS_E_ILLEGAL},
        CheckCase{"ClearOutputNotClaimed", Stage::Opened, [](CPOSPrinter& p) { return p.ClearOutput(); },
                  OPOS_E_NOTCLAIMED},
        CheckCase{"ClearOutputInError", Stage::Error, [](CPOSPrinter& p) { return p.ClearOutput(); }, OPOS_E_BUSY},
        CheckCase{"ClearOutputWhileBusy", Stage::Busy, [](CPOSPrinter& p) { return p.ClearOutput(); }, OPOS_SUCCESS},
        CheckCase{"PrintTwoNormalUnsupported", Stage::Enabled,
                  [](CPOSPrinter& p) { return p.PrintTwoNormal(2, "a", "b"); }, OPOS_E_ILLEGAL},
        CheckCase{"PrintTwoNormalDisabled", Stage::Claimed,
                  [](CPOSPrinter& p) { return p.PrintTwoNormal(2, "a", "b"); }, OPOS_E_DISABLED},
        CheckCase{"BeginInsertionUnsupported", Stage::Enabled, [](CPOSPrinter& p) { return p.BeginInsertion(0); },
                  OPOS_E_ILLEGAL},
        CheckCase{"ChangePrintSideUnsupported", Stage::Error,
                  [](CPOSPrinter& p) { return p.ChangePrintSide(1); }, OPOS_E_ILLEGAL}),
    [](const auto& info) { return std::string(info.param.name); });

// Borrows Bring and the teardown under a suite name of its own. These are TEST_F tests without a
// CheckCase, so they must not call GetParam.
class BinaryConversionChecksTest : public PrintMethodChecksTest {};

// The device is only opened, so any text that decodes must end at the claim check. In mode 1 two
// characters make a byte: "123" leaves one over and is illegal, while "1234" gives two bytes and
// gets as far as not claimed. In mode 2 three digits make a byte, so "12" is too short.
TEST_F(BinaryConversionChecksTest, PrintNormalDecodesBeforeAnyOtherCheck) {
  Bring("RZ240SER", Stage::Opened);
  printer->SetPropertyNumber(PIDX_BinaryConversion, 1);
  ASSERT_EQ(printer->Properties().BinaryConversion, 1);
  EXPECT_EQ(printer->PrintNormal(2, "123"), OPOS_E_ILLEGAL) << "odd nibble text, device not claimed";
  EXPECT_EQ(printer->PrintNormal(2, "1234"), OPOS_E_NOTCLAIMED);
  printer->SetPropertyNumber(PIDX_BinaryConversion, 2);
  EXPECT_EQ(printer->PrintNormal(2, "12"), OPOS_E_ILLEGAL) << "decimal text not in threes";
}

// The same bad text, "123", is sent before and after the error state is set. The answer changes
// from illegal to failure, which places PrintImmediate's state check ahead of decoding.
TEST_F(BinaryConversionChecksTest, PrintImmediateAndValidateDataDecodeAfterTheirStationCheck) {
  Bring("RZ240SER", Stage::Enabled);
  printer->SetPropertyNumber(PIDX_BinaryConversion, 1);
  EXPECT_EQ(printer->PrintImmediate(1, "123"), OPOS_E_ILLEGAL);
  EXPECT_EQ(printer->PrintImmediate(2, "123"), OPOS_E_ILLEGAL);
  // ValidateData below still succeeds in this state, so its answer depends on the text and not on
  // the state.
  printer->SetState(OPOS_S_ERROR);
  EXPECT_EQ(printer->PrintImmediate(2, "123"), OPOS_E_FAILURE) << "the error state comes before decoding";
  EXPECT_EQ(printer->ValidateData(2, "41"), OPOS_SUCCESS) << "\"41\" is the letter A";
  EXPECT_EQ(printer->ValidateData(2, "411"), OPOS_E_ILLEGAL);
}

}  // namespace
}  // namespace rz::opos
