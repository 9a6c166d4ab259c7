// The device sheet's pages in one host process, driven through their controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <compstui.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

#include "custom_paper_files.h"
#include "driver_interface.h"
#include "driver_package.h"
#include "page_help.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "rz240_fixture.h"
#include "pump.h"
#include "sheet_host.h"
#include "sheets.h"
#include "ui_context.h"
#include "message_box_answers.h"
#include "paper_lookup.h"
#include "paper_samples.h"
#include "printer_data_layout.h"

namespace rz::ui::testing {
namespace {

// Runs the two pages of the device sheet in the test process and checks what they leave outside
// it: the saved paper list, the stored PrinterData value, the bytes sent to the port and the help
// requests. The tests act on controls by number, much as a user would, and then read the result
// back through the print system or the file functions instead of asking the page. Page handles
// belong to one page, so they are fetched again after a change of tab. Sheets are closed by scope
// where a test needs a second one or has to remove a callback.
constexpr wchar_t kDriver[] = L"RZ240 UI Pages Test";

using samples::Paper;

// The device sheet through the plug-in's export, or through its code linked in.
class DeviceSheet : public SheetHost {
 public:
  explicit DeviceSheet(const DriverPackage& package, SheetsFunction sheets = nullptr)
      : SheetHost(package, Kind::Device, sheets) {}
};

class DevicePagesTest : public PackageSuite<kDriver> {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    PackageSuite::SetUpTestSuite();
  }
  std::vector<uint8_t> StoredPrinterData() {
    std::vector<uint8_t> data(driver::kPrinterDataSize);
    DWORD type = 0, needed = 0;
    // The cast is needed because the function takes a non-const name. Any failure gives an empty
    // vector, so callers that look into the record check the size first.
    if (GetPrinterDataW(package->Printer(), const_cast<LPWSTR>(L"PrinterData"), &type, data.data(),
                        static_cast<DWORD>(data.size()), &needed) != ERROR_SUCCESS) {
      return {};
    }
    return data;
  }
};

TEST_F(DevicePagesTest, RegisteredPaperTakesTheSmallestFreeIdAndApplySavesIt) {
  // The numbers 700, 701 and 703 leave a gap at 702. The new paper has to take that gap and still
  // stand last in the list, at index 3.
  ASSERT_TRUE(win32::SaveCustomPapers(package->Printer(), kDriver,
                                      {Paper(700, u"A"), Paper(701, u"B"), Paper(703, u"D")}));
  harness::MessageBoxAnswers boxes;
  DeviceSheet sheet(*package);
  ASSERT_TRUE(sheet.Window());
  ASSERT_EQ(sheet.PageCount(), 2u);
  HWND page = sheet.Page();
  ASSERT_TRUE(page);
  EXPECT_EQ(SendDlgItemMessageW(page, 135, LB_GETCOUNT, 0, 0), 3);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 131))) << "name only in add mode";
  EXPECT_TRUE(SendDlgItemMessageW(page, 1530, STM_GETIMAGE, IMAGE_BITMAP, 0)) << "the kind's picture";

  Click(page, 136);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 131)));
  // A name already in the list disables Register while typing, so no message is involved.
  Type(page, 131, L"B");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 133))) << "a name of the list";
  Type(page, 131, L"Ticket");
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, 133)));
  Click(page, 133);
  // The first box's text is added to the failure output, which shows why a registration was
  // refused. The condition keeps an empty vector from being indexed.
  EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? L"" : boxes.Boxes()[0].text).c_str();
  EXPECT_EQ(SendDlgItemMessageW(page, 135, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendDlgItemMessageW(page, 135, LB_GETCURSEL, 0, 0), 3);

  EXPECT_TRUE(sheet.Apply());
  driver::CustomPaperList saved;
  // Reading through the load function proves that Apply reached the storage and not only the page.
  ASSERT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, saved), 1);
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].PaperId, 702);
  EXPECT_EQ(driver::FieldText(saved[3].Name, 32), u"Ticket");
}

TEST_F(DevicePagesTest, RefusedValuesShowTheirMessageAndKeepTheList) {
  harness::MessageBoxAnswers boxes;
  DeviceSheet sheet(*package);
  ASSERT_TRUE(sheet.Window());
  HWND page = sheet.Page();
  Click(page, 136);
  Type(page, 131, L"Narrow");
  Type(page, 102, L"10.0");  // below the smallest width
  Click(page, 133);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 33));
  // The focus shows which field was refused: first the width, later the name.
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 102));
  EXPECT_EQ(SendDlgItemMessageW(page, 135, LB_GETCOUNT, 0, 0), 0);

  // The width is corrected first, so that the name alone can cause the second message.
  Type(page, 102, L"80.0");
  Type(page, 131, L"80 X 297 MM");  // a data-file paper's name in other letter case
  Click(page, 133);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 131));
}

TEST_F(DevicePagesTest, TabSwitchThenCancelLeavesPrinterDataAndApplyWritesIt) {
  harness::MessageBoxAnswers boxes;
  // Taken before any sheet opens, as the reference for the run that ends in Cancel.
  const auto before = StoredPrinterData();
  {
    DeviceSheet sheet(*package);
    ASSERT_TRUE(sheet.Window());
    sheet.Select(1);
    HWND page = sheet.Page();
    ASSERT_TRUE(GetDlgItem(page, 1073));
    // The starting state is read, not assumed, so the test holds whichever way the printer is set.
    const bool wasChecked = IsDlgButtonChecked(page, 1073) == BST_CHECKED;
    Click(page, 1073);
    EXPECT_NE(IsDlgButtonChecked(page, 1073) == BST_CHECKED, wasChecked);
    // Leaving a changed page must not store anything by itself; the comparison after the block
    // would show it.
    sheet.Select(0);
    sheet.Cancel();
  }
  EXPECT_EQ(StoredPrinterData(), before);
  {
    DeviceSheet sheet(*package);
    sheet.Select(1);
    HWND page = sheet.Page();
    const bool wasChecked = IsDlgButtonChecked(page, 1073) == BST_CHECKED;
    Click(page, 1073);
    EXPECT_TRUE(sheet.Apply());
    const auto after = StoredPrinterData();
    // The size is asserted before the bytes are viewed as a record, because a failed read gives an
    // empty vector.
    ASSERT_EQ(after.size(), driver::kPrinterDataSize);
    const auto* record = reinterpret_cast<const driver::PrinterData*>(after.data());
    // Bit 0x8 has to follow the check box: set if the click checked it, clear if the click removed
    // the check.
    EXPECT_EQ((record->capabilities & 0x8) != 0, !wasChecked);
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DevicePagesTest, SendButtonWritesThePaperSettingJobToThePrinter) {
  // Transfer to the printer is a capability of the printer's record.
  ASSERT_TRUE(WriteCapabilities(*package, 0x80000, 0x80000));
  // Output left from an earlier run could otherwise satisfy the wait below before this job
  // arrives.
  DeleteFileW(package->PortFile().c_str());
  harness::MessageBoxAnswers boxes;

  DeviceSheet sheet(*package);
  HWND page = sheet.Page();
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, 1516)));
  Type(page, 102, L"58.0");
  Type(page, 1503, L"56.0");
  Click(page, 1516);
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "the question before sending";
  EXPECT_NE(boxes.Boxes()[0].text.find(L"58 mm"), std::wstring::npos) << boxes.Boxes()[0].text;

  // Seventeen bytes are expected at the start of the job. The 58 among them is the width typed
  // above.
  const std::vector<uint8_t> head{0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E,
                                  0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x75, 58, 0x00};
  std::vector<uint8_t> received;
  const bool arrived = harness::PumpUntil([&] {
    // The file may not exist yet and may still be growing, so it is opened anew on each try, with
    // sharing that lets the writer continue.
    HANDLE file = CreateFileW(package->PortFile().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    received.assign(4096, 0);
    DWORD read = 0;
    ReadFile(file, received.data(), static_cast<DWORD>(received.size()), &read, nullptr);
    CloseHandle(file);
    received.resize(read);
    // A partial job must not end the wait: at least 26 bytes have to be there, and the last one
    // read has to be 0x54.
    return read >= head.size() + 9 && received[read - 1] == 0x54;
  }, 30000);
  ASSERT_TRUE(arrived) << received.size();
  EXPECT_TRUE(std::equal(head.begin(), head.end(), received.begin()));
  // The text begins six bytes after the expected start and ends nine bytes before the end of the
  // data.
  const std::string text(received.begin() + static_cast<long>(head.size()) + 6, received.end() - 9);
  EXPECT_EQ(text.substr(0, 3), "48;");
  // Five separators in a row mean that the fields between them are empty.
  EXPECT_EQ(text.substr(3, 5), ";;;;;");
}

TEST_F(DevicePagesTest, HelpGivesThePageTopicAndControlPopups) {
  win32::SetPluginPath(package->PackageFile(L"VELDUI.DLL"));
  std::vector<win32::HelpCall> calls;
  win32::SetHelpSeam([&](const win32::HelpCall& call) { calls.push_back(call); });
  {
    DeviceSheet sheet(*package, [](PROPSHEETUI_INFO* info, LPARAM p) {
      return win32::DevicePropertySheets(info, p);
    });
    ASSERT_TRUE(sheet.Window());
    HWND page = sheet.Page();
    // Imitates the sheet's Help button, which reaches a page as a WM_NOTIFY message with the code
    // PSN_HELP.
    NMHDR help{sheet.Window(), 0, static_cast<UINT>(PSN_HELP)};
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
    AskHelp(page, 1527, {30, 40});
    sheet.Select(1);
    // The earlier handle is that of the first page, so the second page has to be fetched before
    // help is asked there.
    page = sheet.Page();
    AskHelp(page, 1071, {5, 6});
    AskHelp(page, 0, {5, 6});
  }
  win32::SetHelpSeam(nullptr);
  win32::SetPluginPath(L"");
  // In order: the first page's topic, the popup of 1527, the popup of 1071 on the second page, and
  // the second page's topic.
  ASSERT_EQ(calls.size(), 4u);
  // Only the end of the path is fixed, since the front depends on where the package lies. The size
  // test comes first so that the subtraction cannot wrap around.
  const auto endsWith = [](const std::wstring& s, const std::wstring& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(endsWith(calls[0].file, L"VELD.CHM::/40custompapertab.htm")) << calls[0].file;
  EXPECT_EQ(calls[0].command, 0x0000u);  // HH_DISPLAY_TOPIC
  EXPECT_TRUE(endsWith(calls[1].file, L"VELD.CHM::/popup.txt"));
  EXPECT_EQ(calls[1].command, 0x000Eu);  // HH_DISPLAY_TEXT_POPUP
  EXPECT_EQ(calls[1].popupText, 100070u);
  EXPECT_EQ(calls[1].position.x, 30);
  EXPECT_EQ(calls[2].popupText, 100049u);
  EXPECT_TRUE(endsWith(calls[3].file, L"::/51printersettingtab.htm"));
}

}  // namespace
}  // namespace rz::ui::testing
