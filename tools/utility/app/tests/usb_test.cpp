/*
 * Tests the utility from port choice to paper against a simulated USB printer: settings, logo
 * registration and printing, then the four printer tests after a restart. The fixture routes a
 * seam of its own to the simulator and answers the file dialog with a generated bitmap. Each
 * printer step follows one pattern: clear the simulator's record, click, look for the expected
 * bytes, then wait until the printer is ready again. The second start reuses the first one's
 * folder, with an INI switch added in between.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>

#include "file_dialog.h"
#include "logo_page_ids.h"
#include "opos/translate/tests/test_bmp.h"
#include "own_port_seam.h"
#include "png_reader.h"
#include "resource_ids.h"
#include "simulator_fixture.h"
#include "utility_run.h"
#include "wait_until.h"

namespace rz::utility {
namespace {

// The logo: 100 x 50 dots of 10-dot squares, dark where the square's row and column differ in parity.
constexpr int kLogoWidth = 100, kLogoHeight = 50;
// Integer division gives the square: (5, 5) is 0 + 0, even and dark; (15, 5) is 1 + 0, odd and
// light. The bitmap and the paper check both use this function, so they cannot drift apart.
bool LogoDark(int x, int y) { return ((x / 10) + (y / 10)) % 2 == 0; }

// Whether the paper holds the logo at its left edge, below the caption.
bool LogoOnPaper(const cmnd::testing::Picture& paper) {
  // Tries each row as the logo's top edge, since the height of what is printed above it is not
  // fixed. Paper 120 rows high is tried from 0 to 70; paper under 50 rows gives false without a
  // comparison. One wrong dot ends the attempt.
  for (int top = 0; top + kLogoHeight <= paper.height; ++top) {
    bool match = true;
    for (int y = 0; y < kLogoHeight && match; ++y) {
      for (int x = 0; x < kLogoWidth && match; ++x) match = paper.Black(x, top + y) == LogoDark(x, y);
    }
    if (match) return true;
  }
  return false;
}

// A USB printer simulator that only this test's seam enumerates.
class UtilityUsbTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    return harness::SimulatorProcess::Options::QuietUsbPrinter('Z');
  }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    ASSERT_TRUE(seam.Route(sim));
    serial = std::wstring(sim.PortName().begin() + 3, sim.PortName().end());
    waits.read[1] = 150;  // a silent pass of the simulated line (see usb_printer_fixture.h)
    run.Options().seam = &seam.Seam();
    run.Options().waits = &waits;
    harness::WaitUntil([&] { return sim.Query("usb-path") != "-"; }, 10000);
    // The hook reads logoPath when the dialog is asked for, so WriteLogo may set the path long
    // after SetUp.
    SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<std::wstring> { return logoPath; });
  }
  void TearDown() override {
    run.Close();
    // The hook captures the fixture, so it is removed before the fixture goes, but after the run
    // that could still call it has ended.
    SetFileDialogHook({});
    DeleteFileW(logoPath.c_str());
    harness::SimulatorTest::TearDown();
  }
  void WaitUntilReady() {
    harness::WaitUntil([&] { return sim.Query("status").find("restarting=0") != std::string::npos; }, 10000);
    harness::WaitUntil([&] { return sim.Query("usb-path") != "-"; }, 10000);
  }
  void WriteLogo() {
    opos::testing::BmpShape shape;
    shape.width = kLogoWidth;
    shape.height = kLogoHeight;
    shape.bitCount = 1;
    // Dark squares get pixel value 0 and light ones 1, the two values a one-bit bitmap can hold.
    shape.pixel = [](int32_t x, int32_t y) { return LogoDark(x, y) ? 0 : 1; };
    const auto bytes = opos::testing::MakeBmp(shape);
    logoPath = run.Folder() + L"\\logo.bmp";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // utility opens it. Binary mode keeps bytes of value 0x0A from being widened to two. The path
    // is narrowed character by character, which holds for ASCII paths.
    std::ofstream(std::string(logoPath.begin(), logoPath.end()), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  bool ReadPaper(cmnd::testing::Picture& paper) {
    if (sim.Control("record") != "OK") return false;
    const std::string png = sim.RecordDir() + "\\paper.png";
    // The picture may not be readable at once after the simulator's OK, so reading is retried for
    // up to ten seconds.
    return harness::WaitUntil([&] { return cmnd::testing::ReadPng(std::wstring(png.begin(), png.end()), paper); },
                              10000);
  }

  harness::OwnPortSeam seam;
  std::wstring serial;
  std::wstring logoPath;
  PortWaits waits;
  UtilityRun run;
};

TEST_F(UtilityUsbTest, FirstStartChoosesTheUsbPrinterAndItsSettingsLogosAndTestsReachIt) {
  sim.Query("nv-capacity 393216");
  run.Start();
  HWND port = run.WaitForPortDialog();
  ASSERT_TRUE(port) << "a first start opens the port dialog";
  EXPECT_FALSE(run.Enabled(port, IDC_KIND_LAN));
  run.Click(port, IDC_KIND_USB);
  const auto items = run.ComboItems(port, IDC_USB_COMBO);
  const auto at = std::find(items.begin(), items.end(), L"USB(Serial No:" + serial + L")");
  ASSERT_NE(at, items.end());
  run.SelectCombo(port, IDC_USB_COMBO, static_cast<int>(at - items.begin()));
  run.Click(port, IDC_PORT_OK);
  ASSERT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 30000)) << "the model check failed";

  HWND main = run.PageWith(IDC_PORT_NAME);
  EXPECT_EQ(run.Text(main, IDC_PORT_NAME), L" USB(" + serial + L")");
  EXPECT_EQ(run.Text(main, IDC_PRINTER_NAME), L" RZ240");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, IDC_TEST_BUTTON))) << "no printer test without the INI's switch";
  HWND setup = run.PageWith(IDC_SEND);
  ASSERT_TRUE(run.Enabled(setup, IDC_SEND));
  HWND print = run.PageWith(1351);
  run.ShowTab(2);
  run.SelectCombo(print, 1351, 4);  // 140 mm/s, collected by Send
  sim.Control("clear");
  run.Click(setup, IDC_SEND);
  // This is the last command of a send, so finding it shows that the settings before it have
  // arrived too. Waiting for readiness any earlier could see the printer before it restarts.
  EXPECT_TRUE(SimulatorGot(sim, kSettingModeEnd));
  WaitUntilReady();

  run.Click(setup, IDC_REVERT);
  // The combo has to leave 4 here, or the check after Get would pass without anything being read
  // back.
  EXPECT_EQ(run.ComboSelection(print, 1351), 8);
  run.Click(setup, IDC_GET);
  EXPECT_EQ(run.ComboSelection(print, 1351), 4) << "Get refreshes the combos from the printer";
  EXPECT_EQ(run.Text(setup, IDC_SETUP_STATUS), L"Settings have been loaded from the printer.");

  // A logo file added, registered and printed.
  WriteLogo();
  run.Click(main, IDC_LOGO_BUTTON);
  HWND logo = run.PageWith(IDC_LOGO_REGISTER);
  ASSERT_TRUE(logo);
  ASSERT_TRUE(run.Enabled(logo, IDC_LOGO_GET_REGISTERED)) << "the printer's logos were read";
  // Opens the file dialog, which the fixture's hook answers with the bitmap just written.
  run.Click(logo, IDC_LOGO_ADD_FILE);
  run.ClearBoxes();
  sim.Control("clear");
  run.Click(logo, IDC_LOGO_REGISTER);
  EXPECT_TRUE(run.BoxSaid(L"Registration of the logo to the printer has finished successfully.")) << run.Boxes().size();
  EXPECT_TRUE(SimulatorGot(sim, ByteText({0x1D, 0x38, 0x4C}))) << "the define command";
  WaitUntilReady();
  ASSERT_TRUE(run.Enabled(logo, IDC_LOGO_PRINT)) << "the printer lists the logo";
  sim.Control("clear");
  run.Click(logo, IDC_LOGO_PRINT);
  // The bytes 06 00 are a low-byte-first length of six. Four of those six follow in this check,
  // and the last two are left open.
  EXPECT_TRUE(SimulatorGot(sim, ByteText({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x20})));
  cmnd::testing::Picture paper;
  ASSERT_TRUE(ReadPaper(paper));
  EXPECT_TRUE(LogoOnPaper(paper));
  WaitUntilReady();

  EXPECT_EQ(run.Close(IDYES), 0);
  EXPECT_NE(GetFileAttributesW((run.Folder() + L"\\Zenqutys.dat").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((run.Folder() + L"\\Zenqutyl.dat").c_str()), INVALID_FILE_ATTRIBUTES);

  // A restart with the printer test on checks the printer without the port dialog; the four
  // tests reach it.
  run.SetIni(L"PRINTERTEST", L"MODE", L"ON");
  run.Start();
  ASSERT_TRUE(run.WaitForMainWindow());
  ASSERT_TRUE(run.WaitForConnected()) << "the start-up check found the printer";
  EXPECT_EQ(run.PortDialog(), nullptr);
  // The handles of the first run died with its windows, so the pages are looked up anew.
  main = run.PageWith(IDC_TEST_BUTTON);
  ASSERT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_TEST_BUTTON)));
  run.Click(main, IDC_TEST_BUTTON);
  HWND test = run.PageWith(IDC_HEAD_TEST);
  ASSERT_TRUE(IsWindowVisible(test));
  // Selecting the second drawer is what puts '1' into the drawer command expected below.
  CheckRadioButton(test, IDC_DRAWER1, IDC_DRAWER2, IDC_DRAWER2);
  const struct {
    int button;
    std::string command;
  } tests[] = {{IDC_HEAD_TEST, "Head Print Test\n\n" + std::string(48, '/') + "\n"},
               {IDC_BUZZER_TEST, ByteText({0x1B, 0x70, '2', 80, 80, 0x1B, 0x70, '2', 80, 80, 0x1B, 0x70, '2', 80, 80})},
               {IDC_CUTTER_TEST, ByteText({0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1B, 0x6D})},
               {IDC_DRAWER_TEST, ByteText({0x1B, 0x70, '1', 80, 80})}};
  // Both records are emptied for each button, so a command or box from one test cannot count for
  // the next. The wait at the end keeps the next click from meeting a busy printer.
  for (const auto& check : tests) {
    sim.Control("clear");
    run.ClearBoxes();
    run.Click(test, check.button);
    EXPECT_TRUE(SimulatorGot(sim, check.command)) << "button " << check.button;
    EXPECT_TRUE(run.Boxes().empty()) << "button " << check.button;
    WaitUntilReady();
  }
}

}  // namespace
}  // namespace rz::utility
