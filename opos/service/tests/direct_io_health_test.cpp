// DirectIO and CheckHealth on a link that queues nothing: the checks, the commands' answers
// and side effects, and the health texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_printer_fixture.h"

namespace rz::opos {
namespace {

using Stage = testing::FakePrinterTest::Stage;

// DirectIO with a text argument that lives for the call.
long DirectIO(CPOSPrinter& p, long command, long data, const wchar_t* text) {
  // `data` is a by-value copy, so a number the command writes back is lost here; tests that read a
  // level call the method directly. The string goes in by address, and whatever the pointer holds
  // afterwards is freed.
  BSTR string = SysAllocString(text);
  const long result = p.DirectIO(command, &data, &string);
  SysFreeString(string);
  return result;
}

// One DirectIO call and its outcome. `expected` is checked twice, as the return value and as
// ResultCode, and `kept` is empty for a refused command.
struct DirectIOCase {
  const char* name;
  long state;
  bool inTransaction;
  long command;
  const wchar_t* text;
  long expected;
  std::vector<std::uint8_t> kept;  // the raw bytes the transaction holds afterwards
};

class DirectIOTest : public testing::FakePrinterTest, public ::testing::WithParamInterface<DirectIOCase> {};

TEST_P(DirectIOTest, AnswersAndKeepsTheDecodedBytes) {
  const DirectIOCase& c = GetParam();
  Bring(Stage::Enabled);
  // The transaction is started before the row's state is forced, so a busy or error state meets
  // DirectIO and not TransactionPrint.
  if (c.inTransaction) {
    ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  }
  printer->SetState(c.state);
  EXPECT_EQ(DirectIO(*printer, c.command, 0, c.text), c.expected);
  EXPECT_EQ(printer->Properties().ResultCode, c.expected);
  EXPECT_EQ(TransactionItemBytes(kItemRawData), c.kept);
}

// Commands 0, 1, 2 and 6 take "&H" text, 5 and 7 take digit pairs. While busy, 0 and 5 are refused
// but 6 and 7 still add their bytes. Command 3 is illegal when idle yet answers busy when busy, so
// the state check comes before the command is looked up. Outside a transaction the decoded bytes
// go to the link, which queues nothing, hence the failure.
INSTANTIATE_TEST_SUITE_P(
    Commands, DirectIOTest,
    ::testing::Values(
        DirectIOCase{"BinInTransaction", OPOS_S_IDLE, true, 0, L"&H1B&H40", 0, {0x1B, 0x40}},
        DirectIOCase{"BinSkipsBetweenGroups", OPOS_S_IDLE, true, 1, L"x&H1Bz&H0A", 0, {0x1B, 0x0A}},
        DirectIOCase{"BinLowerCaseDigits", OPOS_S_IDLE, true, 2, L"&Hff", 0, {0xFF}},
        DirectIOCase{"BinLowerCaseH", OPOS_S_IDLE, true, 0, L"&h1B", OPOS_E_ILLEGAL, {}},
        DirectIOCase{"BinEmpty", OPOS_S_IDLE, true, 0, L"", OPOS_E_ILLEGAL, {}},
        DirectIOCase{"HexInTransaction", OPOS_S_IDLE, true, 5, L"1B40", 0, {0x1B, 0x40}},
        DirectIOCase{"HexOddLength", OPOS_S_IDLE, true, 5, L"1B4", OPOS_E_ILLEGAL, {}},
        DirectIOCase{"HexNotADigit", OPOS_S_IDLE, true, 7, L"1G40", OPOS_E_ILLEGAL, {}},
        DirectIOCase{"SentAndRefusedByTheLink", OPOS_S_IDLE, false, 0, L"&H0A", OPOS_E_FAILURE, {}},
        DirectIOCase{"SyncWhileBusy", OPOS_S_BUSY, true, 0, L"&H0A", OPOS_E_BUSY, {}},
        DirectIOCase{"HexSyncWhileBusy", OPOS_S_BUSY, true, 5, L"0A", OPOS_E_BUSY, {}},
        DirectIOCase{"AsyncWhileBusy", OPOS_S_BUSY, true, 6, L"&H0A", 0, {0x0A}},
        DirectIOCase{"HexAsyncWhileBusy", OPOS_S_BUSY, true, 7, L"0a", 0, {0x0A}},
        DirectIOCase{"AsyncInError", OPOS_S_ERROR, true, 6, L"&H0A", OPOS_E_FAILURE, {}},
        DirectIOCase{"UnknownCommand", OPOS_S_IDLE, true, 3, L"&H0A", OPOS_E_ILLEGAL, {}},
        DirectIOCase{"UnknownCommandWhileBusy", OPOS_S_BUSY, true, 3, L"", OPOS_E_BUSY, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class DirectIOLevelsTest : public testing::FakePrinterTest {};

// Command 21 succeeds on an enabled device, so the refusals here come from the level of readiness:
// first the claim is checked, then the enable.
TEST_F(DirectIOLevelsTest, ChecksComeBeforeTheCommand) {
  Bring(Stage::Opened);
  EXPECT_EQ(DirectIO(*printer, 21, 0, L""), OPOS_E_NOTCLAIMED);
  ASSERT_EQ(printer->ClaimDevice(0), OPOS_SUCCESS);
  EXPECT_EQ(DirectIO(*printer, 21, 0, L""), OPOS_E_DISABLED);
}

// Command 20 sets the level that 21 reads, and 22 the one that 23 reads. The first accepts 3 and
// refuses 4 and -1; the second accepts 2 and refuses 3.
TEST_F(DirectIOLevelsTest, LevelsAreKeptInRangeAndReadBack) {
  Bring(Stage::Enabled);
  const auto get = [&](long command) {
    // Starts at a value the device never reports here, so a command that succeeds without writing
    // the level shows up as -1.
    long level = -1;
    EXPECT_EQ(printer->DirectIO(command, &level, nullptr), OPOS_SUCCESS);
    return level;
  };
  EXPECT_EQ(get(21), 0);
  EXPECT_EQ(get(23), 0);
  EXPECT_EQ(DirectIO(*printer, 20, 3, L""), OPOS_SUCCESS);
  EXPECT_EQ(DirectIO(*printer, 22, 2, L""), OPOS_SUCCESS);
  EXPECT_EQ(DirectIO(*printer, 20, 4, L""), OPOS_E_ILLEGAL);
  EXPECT_EQ(DirectIO(*printer, 20, -1, L""), OPOS_E_ILLEGAL);
  EXPECT_EQ(DirectIO(*printer, 22, 3, L""), OPOS_E_ILLEGAL);
  EXPECT_EQ(get(21), 3) << "a refused level changes nothing";
  EXPECT_EQ(get(23), 2);
  // The setter needs its number: a null pointer is answered as illegal, not read.
  EXPECT_EQ(printer->DirectIO(20, nullptr, nullptr), OPOS_E_ILLEGAL);
  // Both levels are nonzero at this point, so the zeros read below can come only from the disable
  // and enable.
  printer->SetPropertyNumber(PIDX_DeviceEnabled, 0);
  printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
  EXPECT_EQ(get(21), 0) << "reset by the enable";
  EXPECT_EQ(get(23), 0);
}

// `state` applies to rows at the Enabled stage; the others leave it 0 and it is not used.
struct HealthCase {
  const char* name;
  Stage stage;
  long state;
  long level;
  long expected;
  const char* text;  // CheckHealthText afterwards
};

class CheckHealthTest : public testing::FakePrinterTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(CheckHealthTest, AnswersWithItsText) {
  const HealthCase& c = GetParam();
  Bring(c.stage);
  // A state is forced on an enabled device alone; in the earlier stages the test expects to find
  // it idle afterwards.
  if (c.stage == Stage::Enabled) printer->SetState(c.state);
  EXPECT_EQ(printer->CheckHealth(c.level), c.expected);
  EXPECT_EQ(printer->Properties().ResultCode, c.expected);
  EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), c.text);
  EXPECT_EQ(printer->GetState(), c.stage == Stage::Enabled ? c.state : OPOS_S_IDLE) << "the state stays";
}

// Rows stopped by the claim, enable or state checks leave the text empty. Level 1 asks the
// printer, and the silent link makes that no hardware. Levels 2 and 3 are illegal but still set
// their text, while 0 and 4, just outside the range, set none.
INSTANTIATE_TEST_SUITE_P(
    Levels, CheckHealthTest,
    ::testing::Values(
        HealthCase{"NotClaimed", Stage::Opened, 0, 1, OPOS_E_NOTCLAIMED, ""},
        HealthCase{"Disabled", Stage::Claimed, 0, 1, OPOS_E_DISABLED, ""},
        HealthCase{"Busy", Stage::Enabled, OPOS_S_BUSY, 2, OPOS_E_BUSY, ""},
        HealthCase{"Error", Stage::Enabled, OPOS_S_ERROR, 2, OPOS_E_FAILURE, ""},
        HealthCase{"InternalWithoutAPrinter", Stage::Enabled, OPOS_S_IDLE, 1, OPOS_E_NOHARDWARE,
                   "Internal HCheck: OFF/OFFLINE"},
        HealthCase{"External", Stage::Enabled, OPOS_S_IDLE, 2, OPOS_E_ILLEGAL, "External HCheck : Not Supported"},
        HealthCase{"Interactive", Stage::Enabled, OPOS_S_IDLE, 3, OPOS_E_ILLEGAL,
                   "Interactive HCheck : Not Supported"},
        HealthCase{"LevelZero", Stage::Enabled, OPOS_S_IDLE, 0, OPOS_E_ILLEGAL, ""},
        HealthCase{"LevelFour", Stage::Enabled, OPOS_S_IDLE, 4, OPOS_E_ILLEGAL, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::opos
