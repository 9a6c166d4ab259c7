// The port watcher and the monitor helper application: started at an idle pass, closed with the
// port; a system suspend stops the idle polls until the resume.
#include <gtest/gtest.h>

#include "helper_instance.h"
#include "monitor_rig.h"
#include "simulator_fixture.h"
#include "watcher_passes.h"

namespace rz::zenqlm::testing {
namespace {

using monitor::testing_support::HelperWindow;
using monitor::testing_support::NoHelperRuns;

DWORD SysStatus() {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\QRN\\tolvar", L"SysStatus", RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return 0xFFFFFFFF;
  }
  return value;
}

class WatcherTest : public rz::harness::SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_EQ(rig.Problem(), "");
    ASSERT_TRUE(WaitUntil(NoHelperRuns)) << "a helper of another test still runs";
    ASSERT_TRUE(rig.ProvideHelper());
    portName = std::wstring(sim.PortName().begin(), sim.PortName().end());
  }
  int Polls() { return rig.Spooler().PortMonitor().Record(portName).queries; }
  // The watcher's pauses begun (this test opens one port).
  static int Pauses() { return standins::WatcherPasses::Instance().PausesBegun(); }

  MonitorRig rig;
  std::wstring portName;
};

TEST_F(WatcherTest, StartsTheHelperWhichSuspendAndResumeReachAndClosesItWithThePort) {
  HANDLE port = rig.OpenDevicePort(portName, L"\\\\.\\" + portName);
  ASSERT_TRUE(port);
  HWND helper = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (helper = HelperWindow()) != nullptr; })) << "helper started";
  ASSERT_TRUE(WaitUntil([&] { return Polls() >= 2; }));

  PostMessageW(helper, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  ASSERT_TRUE(WaitUntil([] { return SysStatus() == 1; }));
  // A poll that was running when the suspend came stops at once (the watcher pauses again);
  // after it, three passes start none.
  const int paused = Pauses();
  ASSERT_TRUE(WaitUntil([&] { return Pauses() > paused; }));
  const int before = Polls();
  ASSERT_TRUE(WaitUntil([&] { return Pauses() > paused + 3; }));
  EXPECT_EQ(Polls(), before);

  PostMessageW(helper, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  ASSERT_TRUE(WaitUntil([] { return SysStatus() == 0; }));
  const int resumed = Polls();
  EXPECT_TRUE(WaitUntil([&] { return Polls() > resumed; })) << "polls again";

  ASSERT_TRUE(rig.Close(port));
  EXPECT_TRUE(WaitUntil(NoHelperRuns)) << "closed with the port";
}

}  // namespace
}  // namespace rz::zenqlm::testing
