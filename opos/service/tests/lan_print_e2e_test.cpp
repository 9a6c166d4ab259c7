// Printing, events and recovery on a LAN printer through the service object.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "lan_printer_fixture.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using LanPrintTest = testing::LanPrinterTest;

constexpr DWORD kWaitMs = testing::kLanWaitMs;

TEST_F(LanPrintTest, EnablePrintSynchronouslyAndAsynchronouslyAndDisable) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  EXPECT_EQ(printer_->PrintNormal(2, "LAN receipt\n"), OPOS_SUCCESS);
  EXPECT_NE(sim.RecordedCommands().find("LAN receipt"), std::string::npos) << sim.RecordedCommands();
  printer_->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  EXPECT_EQ(printer_->PrintNormal(2, "Second receipt\n"), OPOS_SUCCESS);
  const long outputId = printer_->Properties().OutputID;
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  // Idle follows the completion once the data-output thread finds the queues empty.
  EXPECT_TRUE(PumpUntil([&] { return printer_->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(LanPrintTest, HeldAnswersMakeASynchronousPrintTimeOut) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  EXPECT_EQ(printer_->PrintNormal(2, "No answer\n"), OPOS_E_TIMEOUT);
  ASSERT_EQ(sim.Control("answers normal"), "OK");
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(LanPrintTest, PowerOffAndOnAreReportedAndPrintingResumes) {
  printer_->SetPropertyNumber(PIDX_PowerNotify, 1);
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2004"); }, kWaitMs));
  ASSERT_EQ(sim.Control("power on"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return CalledAfter("StatusUpdate 2004", "StatusUpdate 2001"); }, kWaitMs));
  EXPECT_EQ(printer_->PrintNormal(2, "After the power came back\n"), OPOS_SUCCESS);
  EXPECT_NE(sim.RecordedCommands().find("After the power came back"), std::string::npos);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// The drawer state of every automatic status block lands in the drawer-status memory.
TEST_F(LanPrintTest, AnOpenedDrawerIsWrittenToTheDrawerStatusMemory) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "SharedMemoryForDrawerStatus20080918");
  ASSERT_NE(mapping, nullptr);
  const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 2));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(sim.Control("drawer open"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return view[0] == '1' && view[1] == '\0'; }, kWaitMs));
  ASSERT_EQ(sim.Control("drawer closed"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return view[0] == '0'; }, kWaitMs));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// A printer that stops taking data: the write that hangs in the library is given up after
// SendTimeout, the application hears of it, and once the printer takes data again the link is
// restored and disables cleanly.
TEST_F(LanPrintTest, AHungWriteEndsInAnErrorEventAndTheLinkRecovers) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("input stall"), "OK");
  printer_->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  std::string data;
  for (int i = 0; i < 400; ++i) data += std::string(200, 'x') + "\n";
  EXPECT_EQ(printer_->PrintNormal(2, data), OPOS_SUCCESS);
  EXPECT_TRUE(PumpUntil([&] { return ErrorEventCalled(); }, 3 * kWaitMs)) << "the asynchronous request's error event";
  ASSERT_EQ(sim.Control("input normal"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return printer_->GetState() == OPOS_S_IDLE; }, 3 * kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

}  // namespace
}  // namespace rz::opos
