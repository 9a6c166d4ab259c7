// A LAN printer end to end in this process: the service object loads the KwLink32 stand-in
// beside the test program, which reaches the printer simulator routed for the address.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device_entry_key.h"
#include "lan_route.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/property_index.h"
#include "opos/service/result_codes.h"
#include "pump.h"
#include "simulator_fixture.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::DeviceEntryKey;
using testing::TestControlObject;

constexpr DWORD kWaitMs = 15000;

class LanPrintTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "lan";
    options.extraArgs = {"--tcp", "0"};
    return options;
  }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control_ = new TestControlObject;
    route_ = std::make_unique<harness::LanRoute>(sim.ControlPort());
    ASSERT_TRUE(route_->IsValid());
    key_ = std::make_unique<DeviceEntryKey>(
        "RZ240LAN", std::vector<std::pair<std::string, std::string>>{{"IPAddress", route_->Address()},
                                                                     {"ErrorRecoveryMode", "1"},
                                                                     {"ResetTimeout", "15000"},
                                                                     {"SendTimeout", "5000"}});
    printer_ = std::make_unique<CPOSPrinter>();
    ASSERT_EQ(printer_->OpenService("POSPrinter", key_->DeviceName(), control_), OPOS_SUCCESS);
    ASSERT_EQ(printer_->ClaimDevice(1000), OPOS_SUCCESS);
  }
  void TearDown() override {
    if (printer_) printer_->Close();
    printer_.reset();
    key_.reset();
    route_.reset();
    control_->Release();
    CoUninitialize();
    harness::SimulatorTest::TearDown();
  }
  long Enable(long enable) {
    printer_->SetPropertyNumber(PIDX_DeviceEnabled, enable);
    return printer_->Properties().ResultCode;
  }
  bool HasCall(const std::string& text) const {
    const auto texts = control_->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Whether `later` was called after the first call of `first`.
  bool CalledAfter(const std::string& first, const std::string& later) const {
    const auto texts = control_->Texts();
    const auto at = std::find(texts.begin(), texts.end(), first);
    return at != texts.end() && std::find(at, texts.end(), later) != texts.end();
  }

  TestControlObject* control_ = nullptr;
  std::unique_ptr<harness::LanRoute> route_;
  std::unique_ptr<DeviceEntryKey> key_;
  std::unique_ptr<CPOSPrinter> printer_;
};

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
  const auto errorCalled = [&] {
    const auto texts = control_->Texts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Error ", 0) == 0; });
  };
  EXPECT_TRUE(PumpUntil(errorCalled, 3 * kWaitMs)) << "the asynchronous request's error event";
  ASSERT_EQ(sim.Control("input normal"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return printer_->GetState() == OPOS_S_IDLE; }, 3 * kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

}  // namespace
}  // namespace rz::opos
