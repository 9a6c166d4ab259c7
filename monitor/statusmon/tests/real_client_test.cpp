// As a user sees it: the printer simulator's state read by ZENQLM (in the spooler stand-in) and
// shown by ZENQSTM, while a job waits for the cover to close.
#include <gtest/gtest.h>

#include <future>

#include "../../langmon/tests/simulator_port_fixture.h"
#include "status_monitor_process.h"
#include "test_printer.h"
#include "tray_standin.h"

namespace rz::zenqstm::testing {
namespace {

using rz::harness::WaitUntil;

class RealClientTest : public rz::zenqlm::testing::SimulatorPortTest {
 protected:
  TrayStandin tray;
  TestPrinter driverPrinter{L"RZ240 real client " + std::to_wstring(GetCurrentProcessId()), L"COM8:",
                            PRINTER_ATTRIBUTE_ENABLE_BIDI};
  StatusMonitorProcess zenqstm;
};

TEST_F(RealClientTest, TheStatusMonitorShowsTheCoverOpenAndTheWaitingJobUntilItPrints) {
  ASSERT_TRUE(tray.Ready());
  ASSERT_TRUE(driverPrinter.Ok());
  ASSERT_TRUE(zenqstm.Start());
  const auto message = [&] { return zenqstm.Field(StatusMonitorProcess::kMessage); };

  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_TRUE(WaitUntil([&] { return message().rfind(L"[0301 Cover open]", 0) == 0 && !zenqstm.InTray(); }))
      << "the window pops up with the cover-open text";

  const auto data = rz::zenqlm::testing::ReceiptText(2000);
  auto job = std::async(std::launch::async,
                        [&] { return rig.Spooler().Print(port, rig.Printer(), L"Receipt 77", data, L"clerk"); });
  EXPECT_TRUE(WaitUntil([&] { return zenqstm.Field(StatusMonitorProcess::kDocument) == L"Receipt 77"; }));
  EXPECT_EQ(zenqstm.Field(StatusMonitorProcess::kUser), L"clerk");

  ASSERT_EQ(sim.Control("cover closed"), "OK");
  const auto run = job.get();
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_TRUE(WaitUntil([&] {
    return zenqstm.InTray() && zenqstm.Field(StatusMonitorProcess::kDocument).empty() &&
           message().rfind(L"[0000 Online]", 0) == 0;
  })) << "back in the tray, online, no job";
}

}  // namespace
}  // namespace rz::zenqstm::testing
