#include <gtest/gtest.h>
#include <windows.h>

#include "resource_ids.h"
#include "simulator_fixture.h"
#include "utility_run.h"
#include "wait_until.h"

namespace rz::utility {
namespace {

// The utility on COM4 (it offers COM1 to COM4 only), where the simulator is linked for the test.
class UtilityComTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.portNumber = 4;
    options.extraArgs = {"--asb", "off"};
    return options;
  }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    run.SetIni(L"PORT", L"PORTNAME", L"COM");
    run.SetIni(L"COMPORT", L"COM_NO", L"COM4");
  }
  void TearDown() override {
    run.Close();
    harness::SimulatorTest::TearDown();
  }
  // After a settings send: the simulator got all of it (then forgets it) and ended the restart.
  void WaitUntilSettingsTaken() {
    EXPECT_TRUE(SimulatorGot(sim, kSettingModeEnd));
    sim.Control("clear");
    harness::WaitUntil([&] { return sim.Query("status").find("restarting=0") != std::string::npos; }, 10000);
  }
  UtilityRun run;
};

TEST_F(UtilityComTest, ASendThatChangesTheSerialSettingsOffersTheRestart) {
  run.Start();
  ASSERT_TRUE(run.WaitForMainWindow());
  ASSERT_TRUE(run.WaitForConnected()) << "the start-up check found the printer on COM4";
  HWND setup = run.PageWith(IDC_SEND);
  HWND serial = run.PageWith(1470);
  run.ShowTab(4);
  ASSERT_TRUE(run.Enabled(serial, 1470)) << "the interface page is on for COM";
  const int baud = run.ComboSelection(serial, 1470);
  const int count = static_cast<int>(run.ComboItems(serial, 1470).size());
  ASSERT_GT(count, 1);

  // Another baud rate: the notice, then the restart prompt.
  run.SelectCombo(serial, 1470, (baud + 1) % count);
  run.ClearBoxes();
  run.Click(setup, IDC_SEND);
  EXPECT_TRUE(run.BoxSaid(L"Serial interface settings have been changed."));
  EXPECT_EQ(run.RestartPrompts(), 1);
  WaitUntilSettingsTaken();

  // The same settings again: neither.
  run.ClearBoxes();
  run.Click(setup, IDC_SEND);
  EXPECT_FALSE(run.BoxSaid(L"Serial interface settings have been changed."));
  EXPECT_EQ(run.RestartPrompts(), 1);
  WaitUntilSettingsTaken();
}

}  // namespace
}  // namespace rz::utility
