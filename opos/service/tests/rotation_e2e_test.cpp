// Transactions, rotated prints, DirectIO and CheckHealth through the service object against
// the printer simulator on a serial port.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

// Each test starts with the printer opened on the simulator, enabled, and the simulator's record
// cleared as the last step, so "received" and the recorded lines cover just what the test itself
// sends.
class RotationOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  void SetUp() override {
    PrinterOnSimulatorTest::SetUp();
    OpenOnSimulator();
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  std::string All() {
    std::string all;
    for (const auto& line : RecordedLines()) all += line + "\n";
    return all;
  }
  // The service object gets the address of the string and may replace it; what is freed is the
  // pointer left after the call. The result code alone is returned.
  long DirectIO(long command, const wchar_t* text) {
    long data = 0;
    BSTR string = SysAllocString(text);
    const long result = printer->DirectIO(command, &data, &string);
    SysFreeString(string);
    return result;
  }
  std::size_t Count(const std::string& head) {
    std::size_t count = 0;
    // rfind from position 0 can match nowhere but at the start, so this is a prefix test: "ESC a"
    // counts "ESC a n=1" but no line that has those characters further on.
    for (const auto& line : RecordedLines()) count += line.rfind(head, 0) == 0 ? 1 : 0;
    return count;
  }
};

TEST_F(RotationOnSimulatorTest, TransactionArrivesAsOneBlockWhenItIsPrinted) {
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  EXPECT_EQ(printer->PrintNormal(2, "First line\n"), OPOS_SUCCESS);
  EXPECT_EQ(printer->PrintNormal(2, "Second line\n"), OPOS_SUCCESS);
  EXPECT_EQ(sim.Query("received"), "0") << "held back until the transaction is printed";
  // Read before the closing call, so that an OutputID assigned by printing the transaction would
  // show.
  const long outputId = printer->Properties().OutputID;
  EXPECT_EQ(printer->TransactionPrint(2, 12), OPOS_SUCCESS);
  const std::vector<std::string> lines = RecordedLines();
  const std::size_t first = FindLine(lines, "TEXT \"First line\"");
  EXPECT_NE(first, std::string::npos) << All();
  // Searching on from the first line's index also proves the order of the two texts.
  EXPECT_NE(FindLine(lines, "TEXT \"Second line\"", first), std::string::npos) << All();
  EXPECT_EQ(Count("GS ( H"), 1u) << "one request:\n" << All();
  EXPECT_EQ(printer->Properties().OutputID, outputId) << "a synchronous transaction keeps the OutputID";
  EXPECT_FALSE(printer->Station()->IsTransactionOpen());
}

TEST_F(RotationOnSimulatorTest, AsynchronousTransactionCompletesWithItsOutputId) {
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  ASSERT_EQ(printer->TransactionPrint(2, 11), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "Queued later\n"), OPOS_SUCCESS);
  // Taken after PrintNormal, so the new OutputID below can come from nothing but the closing call.
  const long before = printer->Properties().OutputID;
  EXPECT_EQ(printer->TransactionPrint(2, 12), OPOS_SUCCESS);
  const long outputId = printer->Properties().OutputID;
  EXPECT_NE(outputId, before);
  ASSERT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_NE(FindLine(RecordedLines(), "TEXT \"Queued later\""), std::string::npos) << All();
}

TEST_F(RotationOnSimulatorTest, RotatedSectionIsFramedInPageModeWithItsMeasuredHeight) {
  ASSERT_EQ(printer->RotatePrint(2, 0x0102), OPOS_SUCCESS);
  // Ten characters at 12 dots are 120 dots, doubled 240; the three-character line below would give
  // 72, so dy=240 shows that the longest line and not the last one sets the height.
  ASSERT_EQ(printer->PrintNormal(2, "ABCDEFGHIJ\n"), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "ABC\n"), OPOS_SUCCESS);
  EXPECT_EQ(sim.Query("received"), "0") << "collected until the rotation ends";
  ASSERT_EQ(printer->RotatePrint(2, 0x0001), OPOS_SUCCESS);
  const std::vector<std::string> lines = RecordedLines();
  const std::size_t pageMode = FindLine(lines, "ESC L");
  // Each search starts at the previous hit, so the finds prove the order ESC L, ESC T, ESC W,
  // text, FF and not mere presence.
  const std::size_t direction = FindLine(lines, "ESC T", pageMode);
  const std::size_t area = FindLine(lines, "ESC W", direction);
  const std::size_t text = FindLine(lines, "TEXT \"ABCDEFGHIJ\"", area);
  const std::size_t formFeed = FindLine(lines, "FF", text);
  ASSERT_NE(pageMode, std::string::npos) << All();
  // Checked with ASSERT because lines[area] is indexed below, and npos would be out of range.
  ASSERT_NE(area, std::string::npos) << All();
  ASSERT_NE(text, std::string::npos) << All();
  EXPECT_NE(formFeed, std::string::npos) << All();
  // The area's height is twice the longest line: ten characters of font A, 12 dots each.
  EXPECT_NE(lines[area].find("dy=240"), std::string::npos) << lines[area];
  EXPECT_EQ(lines[direction], "ESC T n=1") << "left 90";
}

TEST_F(RotationOnSimulatorTest, DirectIOBytesReachThePrinterUnchanged) {
  // Two notations of the same command: "&H1B&H61&H01" gives the bytes 1B 61 01 and "1B6102" gives
  // 1B 61 02. The differing last byte lets the searches below check their order.
  EXPECT_EQ(DirectIO(0, L"&H1B&H61&H01"), OPOS_SUCCESS);
  EXPECT_EQ(DirectIO(5, L"1B6102"), OPOS_SUCCESS);
  const std::string received = sim.ReceivedBytes();
  const std::size_t first = received.find("\x1b\x61\x01");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(received.find("\x1b\x61\x02", first), std::string::npos);
  EXPECT_EQ(Count("ESC a"), 2u) << All();
}

TEST_F(RotationOnSimulatorTest, AsynchronousDirectIOCompletesAndMayFollowWhileBusy) {
  EXPECT_EQ(DirectIO(6, L"&H1B&H61&H01"), OPOS_SUCCESS);
  const long first = printer->Properties().OutputID;
  EXPECT_EQ(DirectIO(7, L"1B6100"), OPOS_SUCCESS) << "accepted whatever the state";
  const long second = printer->Properties().OutputID;
  EXPECT_NE(first, second);
  // Waiting for the second completion alone is enough: the first must already have been reported
  // by then.
  ASSERT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(second)); }, kWaitMs));
  EXPECT_TRUE(HasCall("OutputComplete " + std::to_string(first)));
  EXPECT_EQ(Count("ESC a"), 2u) << All();
}

TEST_F(RotationOnSimulatorTest, CheckHealthAsksThePrinter) {
  EXPECT_EQ(printer->CheckHealth(1), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), "Internal HCheck : Successful");
  EXPECT_EQ(printer->CheckHealth(2), OPOS_E_ILLEGAL);
  EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), "External HCheck : Not Supported");
  ASSERT_EQ(sim.Control("power off"), "OK");
  // The power loss may take time to show, so CheckHealth is repeated until it answers
  // OPOS_E_NOHARDWARE; "received" below covers the repeats as well.
  EXPECT_TRUE(PumpUntil([&] { return printer->CheckHealth(1) == OPOS_E_NOHARDWARE; }, kWaitMs))
      << "last result " << printer->Properties().ResultCode;
  EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), "Internal HCheck: OFF/OFFLINE");
  EXPECT_EQ(sim.Query("received"), "0") << "the test sends nothing";
}

}  // namespace
}  // namespace rz::opos
