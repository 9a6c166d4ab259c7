// As a person does it, on a printer that printui installed from the driver package's INF file,
// whose port is the printer simulator:
// printui's printer properties (through Wine's compstui) make a custom paper on the Custom paper
// page and send it to the printer; printui's printing preferences choose it on the Paper page;
// a job rendered with the DEVMODE the preferences stored carries its layout to the printer.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

#include "custom_paper_files.h"
#include "devmode_layout.h"
#include "message_box_answers.h"
#include "driver_package.h"
#include "paper_lookup.h"
#include "paper_setting_job.h"
#include "printui_client.h"
#include "render_engine.h"
#include "sheet_host.h"
#include "simulator_fixture.h"
#include "test_printer.h"
#include "wait_until.h"

namespace rz::ui::testing {
namespace {

constexpr wchar_t kDriver[] = L"RZ240";  // the model of the package's INF file
constexpr uint32_t kPaperCommand = 0x40000000;

class PrintUiClientTest : public harness::SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_EQ(RemoveCustomPapers(kDriver), "");
    // The package, set up to send each job's paper layout, installed by printui from its INF
    // file; its queue prints to the simulator.
    package = std::make_unique<DriverPackage>(
        kDriver, PackageOptions{sim.LinkPath(), "PaperCommand=true\r\n", InstallThroughPrintUi});
    ASSERT_TRUE(package->Installed()) << GetLastError();
  }
  void TearDown() override {
    package.reset();
    SimulatorTest::TearDown();
  }

  // The user's default DEVMODE of the printer, as printui's preferences stored it.
  std::vector<uint8_t> DefaultDevMode() const {
    DWORD needed = 0;
    GetPrinterW(package->Printer(), 9, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !GetPrinterW(package->Printer(), 9, info.data(), needed, &needed)) return {};
    const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode;
    if (!devmode) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(devmode);
    return {bytes, bytes + devmode->dmSize + devmode->dmDriverExtra};
  }

  bool PrinterReady() const {
    return sim.Query("status").find("restarting=0") != std::string::npos;
  }

  std::unique_ptr<DriverPackage> package;
};

// The file names (without folders) of the printer's driver: driver, data, configuration and
// help file, then the dependent files.
std::vector<std::wstring> DriverFiles(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> bytes(needed);
  if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 3, bytes.data(), needed, &needed)) return {};
  const auto& info = *reinterpret_cast<const DRIVER_INFO_3W*>(bytes.data());
  const auto name = [](const wchar_t* path) {
    const std::wstring text = path ? path : L"";
    return text.substr(text.find_last_of(L'\\') + 1);
  };
  std::vector<std::wstring> files{name(info.pDriverPath), name(info.pDataFile), name(info.pConfigFile),
                                  name(info.pHelpFile)};
  for (const wchar_t* file = info.pDependentFiles; file && *file; file += wcslen(file) + 1) {
    files.push_back(name(file));
  }
  return files;
}

// The names a list box of printui's page lists, one a line.
std::string ListedNames(HWND page, int control) {
  std::string names;
  const LRESULT count = SendDlgItemMessageW(page, control, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t name[256] = {};
    if (SendDlgItemMessageW(page, control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 256) {
      SendDlgItemMessageW(page, control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    }
    names += "\"" + std::string(name, name + wcslen(name)) + "\"\n";
  }
  return names;
}

std::string PaperNames(const driver::CustomPaperList& papers) {
  std::string names;
  for (const auto& paper : papers) {
    const std::u16string_view name = driver::FieldText(paper.Name, 32);
    names += "\"" + std::string(name.begin(), name.end()) + "\" (id " + std::to_string(paper.PaperId) + ")\n";
  }
  return names;
}

TEST_F(PrintUiClientTest, CustomPaperMadeInPropertiesReachesThePrinterAndPrintsFromThePreferences) {
  EXPECT_EQ(DriverFiles(package->Printer()),
            (std::vector<std::wstring>{L"VELDCMND.DLL", L"VELD.DAT", L"VELDUI.DLL", L"VELD.CHM",
                                       L"VELDURES.DLL", L"VELD.INI"}))
      << "the driver as the INF file lists it";
  driver::CustomPaper paper{};
  {
    harness::MessageBoxAnswers boxes;  // answered in printui's process through the box seam
    boxes.Queue(IDOK);
    PrintUiProcess properties(L"/p", package->PrinterName());
    ASSERT_TRUE(properties.Sheet()) << "the printer properties through compstui: " << properties.State();
    properties.Select(0);
    HWND page = properties.Page();
    ASSERT_TRUE(GetDlgItem(page, 135)) << "the Custom paper page: " << properties.State();
    ASSERT_EQ(SendDlgItemMessageW(page, 135, LB_GETCOUNT, 0, 0), 0) << "papers before any was added:\n"
                                                                    << ListedNames(page, 135);
    Click(page, 136);
    Choose(page, 1501, 1);  // a label with gap: every value can be edited
    Type(page, 131, L"Label 58");
    Type(page, 102, L"58.0");
    Type(page, 1503, L"50.0");
    Type(page, 103, L"60.0");
    Click(page, 133);
    ASSERT_EQ(SendDlgItemMessageW(page, 135, LB_GETCOUNT, 0, 0), 1)
        << "registered:\n" << ListedNames(page, 135) << properties.State();

    Click(page, 1516);
    ASSERT_EQ(boxes.Texts().size(), 1u) << "the question before sending; the boxes:\n"
                                        << ::testing::PrintToString(boxes.Lines()) << "\n" << properties.State();
    EXPECT_NE(boxes.Texts()[0].find(L"58 mm"), std::wstring::npos) << boxes.Texts()[0];
    EXPECT_EQ(properties.Ok(), L"properties: ok");

    driver::CustomPaperList saved;
    ASSERT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, saved), 1);
    ASSERT_EQ(saved.size(), 1u) << "saved:\n" << PaperNames(saved);
    paper = saved[0];
  }
  EXPECT_EQ(paper.PaperId, 700);
  EXPECT_EQ(paper.PaperKind, 1);
  const auto writes = PaperSettingWrites(paper);
  ASSERT_EQ(writes.size(), 4u);
  const std::string layout(writes[2].begin() + 6, writes[2].end());
  EXPECT_TRUE(harness::WaitUntil([&] { return sim.Query("stored-layout") == layout; }))
      << "the Custom paper page's job through the Wine queue: " << sim.Query("stored-layout");
  EXPECT_EQ(sim.Query("stored-value 117"), "58");

  {
    PrintUiProcess preferences(L"/e", package->PrinterName());
    ASSERT_TRUE(preferences.Sheet()) << "the printing preferences through compstui: " << preferences.State();
    preferences.Select(0);
    HWND page = preferences.Page();
    ASSERT_TRUE(GetDlgItem(page, 16)) << "the Paper page: " << preferences.State();
    Choose(page, 16, 700);
    EXPECT_EQ(preferences.Ok(), L"preferences: ok");
  }
  const auto stored = DefaultDevMode();
  ASSERT_EQ(stored.size(), driver::kDevModeSize) << "the preferences' DEVMODE as the user's default";
  const auto& devmode = *reinterpret_cast<const driver::DriverDevMode*>(stored.data());
  EXPECT_EQ(devmode.pub.dmPaperSize, 700);
  EXPECT_EQ(devmode.priv.PaperKind, 1);
  EXPECT_NE(devmode.priv.OptionFlags & kPaperCommand, 0u);

  // The rendering engine prints a page with that DEVMODE through VELDCMND to the simulator.
  ASSERT_TRUE(harness::WaitUntil([&] { return PrinterReady(); })) << "restarted after the settings";
  ASSERT_EQ(sim.Control("clear"), "OK");
  standins::CommandPlugin plugin;
  ASSERT_TRUE(plugin.Load(package->PackageFile(L"VELDCMND.DLL"))) << plugin.Error();
  standins::EngineOptions options;
  options.devmode = devmode;
  {
    standins::TestPrinter printer;
    ASSERT_TRUE(printer.Create(L"RZ240 printui client job " + std::to_wstring(GetCurrentProcessId()),
                               sim.LinkPath()))
        << GetLastError();
    ASSERT_TRUE(standins::RunEngine(plugin, &printer, {standins::RenderTestPage(1, 160)}, options).Succeeded());
  }
  std::string received;
  EXPECT_TRUE(harness::WaitUntil([&] {
    received = sim.ReceivedBytes();
    return !received.empty() && static_cast<uint8_t>(received.back()) == 0x40;  // the closing ESC @
  })) << received.size();
  EXPECT_NE(received.find(std::string(writes[2].begin(), writes[2].end())), std::string::npos)
      << "the job start carries the custom paper's layout block";
}

}  // namespace
}  // namespace rz::ui::testing
