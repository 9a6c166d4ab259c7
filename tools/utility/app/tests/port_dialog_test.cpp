/*
 * Takes the utility through a first start against a simulated USB printer: it chooses the port,
 * sends a setting, reads it back, closes and starts again. The fixture starts the simulator, maps
 * a USB port to its control port through a registry key named after the process, and gives the
 * resulting seam to the run before Start. The steps build on each other, and the second start
 * works in the folder the first one filled.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "lan_route.h"
#include "ports/port_seam.h"
#include "resource_ids.h"
#include "simulator_fixture.h"
#include "utility_run.h"
#include "wait_until.h"
#include "win32/registry.h"

namespace rz::utility {
namespace {

bool Contains(const std::vector<std::wstring>& boxes, const std::wstring& part) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const std::wstring& b) { return b.find(part) != std::wstring::npos; });
}

std::string Bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

// A USB printer simulator that only this test's seam enumerates.
class UtilityUsbTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    // Always gives seven digits after the letter: process id 4321 becomes Z1004321. Test processes
    // running side by side thus get different serial numbers unless their ids differ by a multiple
    // of 9000000.
    options.usbSerialNumber = "Z" + std::to_string(1000000 + GetCurrentProcessId() % 9000000);
    options.extraArgs = {"--asb", "off"};
    return options;
  }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    seamKey = "Software\\RZ240UtilityTest\\" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey, "USB_utility",
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey);
    serial = std::wstring(sim.PortName().begin() + 3, sim.PortName().end());
    waits.read[1] = 150;
    // The options hold plain pointers, so the seam and the waits must outlive the run. Being
    // declared after them, run is destroyed first.
    run.Options().seam = seam.get();
    run.Options().waits = &waits;
    harness::WaitUntil([&] { return sim.Query("usb-path") != "-"; }, 10000);
  }
  void TearDown() override {
    // The run ends first, while the port it may still be using exists; the key and the simulator
    // go after it.
    run.Close();
    win32::DeleteKeyTree(HKEY_CURRENT_USER, seamKey);
    harness::SimulatorTest::TearDown();
  }
  void WaitUntilReady() {
    harness::WaitUntil([&] { return sim.Query("status").find("restarting=0") != std::string::npos; }, 10000);
    harness::WaitUntil([&] { return sim.Query("usb-path") != "-"; }, 10000);
  }

  std::string seamKey;
  std::unique_ptr<ports::PortSeam> seam;
  std::wstring serial;
  PortWaits waits;
  UtilityRun run;
};

TEST_F(UtilityUsbTest, FirstStartChoosesTheUsbPrinterAndItsSettingsAndTestsReachIt) {
  run.Start();
  HWND port = run.WaitForPortDialog();
  ASSERT_TRUE(port) << "a first start opens the port dialog";
  EXPECT_FALSE(run.Enabled(port, IDC_KIND_LAN));
  run.Click(port, IDC_KIND_USB);
  const auto items = run.ComboItems(port, IDC_USB_COMBO);
  // ComboItems keeps the combo's order, so the position found here is also the index to select. A
  // missing entry has to stop the test, as its position would be one past the last item.
  const auto at = std::find(items.begin(), items.end(), L"USB(Serial No:" + serial + L")");
  ASSERT_NE(at, items.end());
  run.SelectCombo(port, IDC_USB_COMBO, static_cast<int>(at - items.begin()));
  run.Click(port, IDC_PORT_OK);
  ASSERT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 30000)) << "the model check failed";

  HWND main = run.PageWith(IDC_PORT_NAME);
  EXPECT_EQ(run.Text(main, IDC_PORT_NAME), L" USB(" + serial + L")");
  EXPECT_EQ(run.Text(main, IDC_PRINTER_NAME), L" RZ240");
  HWND setup = run.PageWith(IDC_SEND);
  ASSERT_TRUE(run.Enabled(setup, IDC_SEND));
  HWND print = run.PageWith(1351);
  run.ShowTab(2);
  run.SelectCombo(print, 1351, 4);  // 140 mm/s, collected by Send
  // Empties the record so that the bytes looked for below come from this Send and not from the
  // model check before it.
  sim.Control("clear");
  run.Click(setup, IDC_SEND);
  EXPECT_NE(sim.ReceivedBytes().find(Bytes({0x1D, 0x28, 0x45})), std::string::npos);
  WaitUntilReady();

  // Revert moves the combo from 4 to 8, so the 4 seen after Get comes from the printer and is not
  // the earlier choice left standing.
  run.Click(setup, IDC_REVERT);
  EXPECT_EQ(run.ComboSelection(print, 1351), 8);
  run.Click(setup, IDC_GET);
  EXPECT_EQ(run.ComboSelection(print, 1351), 4) << "Get refreshes the combos from the printer";
  EXPECT_EQ(run.Text(setup, IDC_SETUP_STATUS), L"Settings have been loaded from the printer.");
  EXPECT_EQ(run.Close(IDYES), 0);
  EXPECT_NE(GetFileAttributesW((run.Folder() + L"\\Zenqutys.dat").c_str()), INVALID_FILE_ATTRIBUTES);

  // A restart checks the printer without the port dialog.
  run.Start();
  ASSERT_TRUE(run.WaitForMainWindow());
  ASSERT_TRUE(run.WaitForConnected()) << "the start-up check found the printer";
  EXPECT_EQ(run.PortDialog(), nullptr);
}

}  // namespace
}  // namespace rz::utility
