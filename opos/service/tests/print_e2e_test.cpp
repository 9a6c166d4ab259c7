// Printing through the service object against the printer simulator on a serial port: the
// translated data reaches the printer as commands, synchronously and asynchronously, and a
// printer that does not answer times the caller out.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "opos/service/hidden_window.h"
#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

const std::string kReceipt = "\x1b|bC\x1b|2CBold wide\n\x1b|50P";

class PrintOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  // Enabled, with the enable's own output forgotten by the printer.
  void Enabled(const std::string& sendTimeout = "10000") {
    OpenOnSimulator("5000", sendTimeout);
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  // The lines show the receipt's commands in their order.
  static void ExpectReceipt(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    const std::size_t setting = FindLine(lines, "RS");
    const std::size_t bold = FindLine(lines, "ESC E", setting);
    const std::size_t text = FindLine(lines, "TEXT \"Bold wide\"", bold);
    const std::size_t feed = FindLine(lines, "LF", text);
    const std::size_t cut = FindLine(lines, "ESC m", feed);
    const std::size_t processId = FindLine(lines, "GS ( H", cut);
    EXPECT_EQ(setting, 0u) << all;
    EXPECT_NE(bold, std::string::npos) << all;
    EXPECT_NE(FindLine(lines, "GS !", setting), std::string::npos) << "double width:\n" << all;
    EXPECT_NE(text, std::string::npos) << all;
    EXPECT_NE(feed, std::string::npos) << all;
    EXPECT_NE(cut, std::string::npos) << "the partial cut:\n" << all;
    EXPECT_EQ(processId, lines.size() - 1) << "the process-id request comes last:\n" << all;
  }
};

TEST_F(PrintOnSimulatorTest, SynchronousReceiptArrivesAsCommandsAndSetsTheOutputId) {
  Enabled();
  const long before = printer->Properties().OutputID;
  EXPECT_EQ(printer->PrintNormal(2, kReceipt), OPOS_SUCCESS);
  EXPECT_EQ(printer->Properties().OutputID, before + 1) << "synchronous output sets OutputID too";
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
  ExpectReceipt(RecordedLines());
}

TEST_F(PrintOnSimulatorTest, AsynchronousReceiptCompletesThroughTheEventPath) {
  Enabled();
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  ASSERT_EQ(printer->Properties().AsyncMode, 1);
  EXPECT_EQ(printer->PrintNormal(2, kReceipt), OPOS_SUCCESS);
  const long outputId = printer->Properties().OutputID;
  ASSERT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  ExpectReceipt(RecordedLines());
}

TEST_F(PrintOnSimulatorTest, TransactionIsSentWhenItEndsAndCutPaperGoesThroughTheTranslator) {
  Enabled();
  ASSERT_EQ(printer->Station()->BeginTransaction(2), 0);
  EXPECT_EQ(printer->PrintNormal(2, "In transaction\n"), OPOS_SUCCESS);
  EXPECT_EQ(printer->CutPaper(100), OPOS_SUCCESS);
  EXPECT_EQ(sim.Query("received"), "0") << "held back while the transaction is open";
  long outputId = 0;
  EXPECT_EQ(printer->Station()->EndTransaction(2, 1, 0, 1, &outputId), 0);
  const std::vector<std::string> lines = RecordedLines();
  const std::size_t text = FindLine(lines, "TEXT \"In transaction\"");
  EXPECT_NE(text, std::string::npos);
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(FindLine(lines, "ESC i", text), std::string::npos) << "the full cut follows the text:\n" << all;
}

TEST_F(PrintOnSimulatorTest, WithheldAnswerTimesOutAfterSendTimeout) {
  Enabled("1500");
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(printer->PrintNormal(2, "No answer\n"), OPOS_E_TIMEOUT);
  EXPECT_GE(GetTickCount64() - start, 1400u);
  EXPECT_LT(GetTickCount64() - start, 10000u);
  ASSERT_EQ(sim.Control("answers normal"), "OK");
  EXPECT_EQ(printer->PrintImmediate(2, "Answered\n"), OPOS_SUCCESS) << "the link works on";
}

// An asynchronous request times out waiting for its answer, so the data-output thread waits
// for the application's answer to the error event, which is posted to the service object's
// window; State is still idle, so a synchronous call is accepted meanwhile.
class ErrorEventWaitTest : public PrintOnSimulatorTest {
 protected:
  // Returns once the error event is posted (the window's messages do not run meanwhile),
  // with the printer answering again and AsyncMode back at 0.
  void UnansweredAsynchronousRequestPostsItsErrorEvent(long freezeEvents) {
    Enabled("1500");
    printer->SetPropertyNumber(PIDX_FreezeEvents, freezeEvents);
    printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
    ASSERT_EQ(sim.Control("answers hold"), "OK");
    ASSERT_EQ(printer->PrintNormal(2, "Unanswered\n"), OPOS_SUCCESS);
    const HWND window = printer->WindowHandle();
    const UINT queryRetry = ServiceMessages::Get().queryRetry;
    MSG message;
    const ULONGLONG start = GetTickCount64();
    while (!PeekMessageA(&message, window, queryRetry, queryRetry, PM_NOREMOVE) &&
           GetTickCount64() - start < kWaitMs) {
      Sleep(10);
    }
    ASSERT_TRUE(PeekMessageA(&message, window, queryRetry, queryRetry, PM_NOREMOVE)) << "no error event posted";
    EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
    ASSERT_EQ(sim.Control("answers normal"), "OK");
    printer->SetPropertyNumber(PIDXPtr_AsyncMode, 0);
    control->errorResponse = OPOS_ER_CLEAR;
  }
  bool TimeOutErrorEventFired() const {
    const auto texts = control->Texts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Error 112/", 0) == 0; });
  }
};

// The call's wait runs the window's messages: the error event is delivered, and the call's
// own request then goes out.
TEST_F(ErrorEventWaitTest, SynchronousCallDeliversTheErrorEventAndCompletes) {
  UnansweredAsynchronousRequestPostsItsErrorEvent(0);
  EXPECT_EQ(printer->PrintImmediate(2, "Synchronous\n"), OPOS_SUCCESS);
  EXPECT_TRUE(TimeOutErrorEventFired()) << "the time-out's error event reached the application during the call";
  EXPECT_NE(RecordedCommands().find("TEXT \"Synchronous\""), std::string::npos) << RecordedCommands();
}

// With events frozen the error event cannot reach the application during the call: the
// request is taken back unsent and the call answers 113. (Should the call wait, a watchdog
// thaws the events after kWaitMs, so that the test fails instead of hanging.)
TEST_F(ErrorEventWaitTest, SynchronousCallWhileEventsAreFrozenIsTakenBackUnsent) {
  UnansweredAsynchronousRequestPostsItsErrorEvent(1);
  const HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread watchdog([&] {
    if (WaitForSingleObject(returned, kWaitMs) == WAIT_TIMEOUT) printer->SetPropertyNumber(PIDX_FreezeEvents, 0);
  });
  const long result = printer->PrintNormal(2, "Synchronous\n");
  SetEvent(returned);
  watchdog.join();
  CloseHandle(returned);
  EXPECT_EQ(result, OPOS_E_BUSY);
  EXPECT_FALSE(TimeOutErrorEventFired()) << "frozen events stay queued";
  printer->SetPropertyNumber(PIDX_FreezeEvents, 0);
  EXPECT_TRUE(PumpUntil([&] { return TimeOutErrorEventFired(); }, kWaitMs)) << "delivered once thawed";
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs)) << "the link went on";
  EXPECT_EQ(printer->PrintNormal(2, "After thawing\n"), OPOS_SUCCESS);
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("TEXT \"After thawing\""), std::string::npos) << commands;
  EXPECT_EQ(commands.find("TEXT \"Synchronous\""), std::string::npos) << "taken back unsent:\n" << commands;
}

}  // namespace
}  // namespace rz::opos
