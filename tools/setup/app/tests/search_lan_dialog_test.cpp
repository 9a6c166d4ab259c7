// The LAN search (dialog 142) driven through its controls, with three simulated LAN printers in
// a network of the test's own, the KwLink32 stand-in beside the program and one hook answering
// the message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>

#include "device_entries_lock.h"
#include "device_registry.h"
#include "dialog_driving.h"
#include "entry_seeder.h"
#include "lan_route.h"
#include "list_ctrl_ex.h"
#include "message_box_answers.h"
#include "resource.h"
#include "routed_printer.h"
#include "search_lan_dialog.h"
#include "setting_sequences.h"
#include "setup_printer_link.h"
#include "setup_messages.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "win32/registry.h"
#include "win32/text.h"

namespace rz::setup {
namespace {

// Runs the search dialog against simulators routed to LAN addresses and follows its list through
// searching, sorting, setting up one printer and the batch. The lambda given to RunSearch works on
// another thread and stores snapshots of the rows, which are compared after the dialog has ended.
// The simulators and their addresses are added in step, so one index names a printer, its address
// and its device name. The last test needs no dialog and measures the shortening of cell texts in
// a memory device context.
std::wstring W(const std::string& text) { return win32::AnsiToUtf16(text); }
// Copies by iterators, so zero bytes stay in the string and do not end it.
std::string BytesText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Row {
  std::string address, ethernet, deviceName;
  bool operator==(const Row& other) const {
    return address == other.address && ethernet == other.ethernet && deviceName == other.deviceName;
  }
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Row;
// without it a failed comparison would print raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.address << "|" << row.ethernet << "|" << row.deviceName; }

class SearchLanDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.instance = GetModuleHandleA(nullptr);
    context_.clock = &SystemClock();
    context_.seam = &ports::Win32Seam();
    // The search is opened directly here, without the printer selection, so the test supplies the
    // device code itself.
    context_.deviceCode = 0x63;
  }

  // A LAN printer simulator answering the search with `mac`, routed in this test's network.
  void AddPrinter(const std::string& mac) {
    // Counts from one while the vectors and DeviceName count from zero: printers_[0] gets the
    // serial number SN1000000.
    const int index = static_cast<int>(printers_.size()) + 1;
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "lan";
    options.extraArgs = {"--tcp", "0", "--mac", mac, "--serial-number", "SN" + std::to_string(index) + "000000"};
    // Held by pointer, so a simulator stays where it is when the vector grows.
    printers_.push_back(std::make_unique<harness::SimulatorProcess>());
    ASSERT_TRUE(printers_.back()->Start(options)) << printers_.back()->Error();
    addresses_.push_back(harness::UniqueLanAddress(index));
    ASSERT_TRUE(lan_.Route(addresses_.back(), printers_.back()->ControlPort()));
  }
  std::string DeviceName(int printer) const { return "RZ240LANPRT_" + addresses_[printer]; }

  // Runs the search dialog on this thread; `drive` acts on it from another thread.
  INT_PTR RunSearch(const std::function<void(HWND)>& drive) {
    CSearchLan dialog(context_);
    // Noted before the dialog runs, because the lambda calls WaitForMainDialog from another thread
    // and needs the id of this one.
    dialogThread_ = GetCurrentThreadId();
    return testing::RunDriven(dialog, drive);
  }

  static void Notify(HWND dialog, UINT code, int row, int column = 0) {
    // One structure serves both kinds of notification: NMITEMACTIVATE and the NMLISTVIEW of a
    // column click begin with the same header, item and subitem.
    NMITEMACTIVATE note{};
    note.hdr.hwndFrom = GetDlgItem(dialog, IDC_LAN_LIST);
    note.hdr.idFrom = IDC_LAN_LIST;
    note.hdr.code = code;
    note.iItem = row;
    note.iSubItem = column;
    // Sent and not posted, so the dialog has dealt with the click when this returns and the rows
    // can be read at once.
    SendMessageA(dialog, WM_NOTIFY, IDC_LAN_LIST, reinterpret_cast<LPARAM>(&note));
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // Reads the rows from top to bottom as the list holds them, so the result shows the sort order
  // too.
  static std::vector<Row> Rows(HWND dialog) {
    CListCtrlEx list;
    list.Attach(GetDlgItem(dialog, IDC_LAN_LIST));
    std::vector<Row> rows;
    for (int row = 0; row < list.RowCount(); ++row) rows.push_back({list.Cell(row, 0), list.Cell(row, 1), list.Cell(row, 2)});
    return rows;
  }
  // A search counts as over when both buttons are enabled together, so this is to be asked after
  // the search has been started.
  static bool SearchEnded(HWND dialog) { return Enabled(dialog, IDOK) && Enabled(dialog, IDCANCEL); }

  // The main dialog that the search dialog opened, once it is on screen.
  HWND WaitForMainDialog() const { return testing::WaitForDialogWith(dialogThread_, IDC_DEVICE_NAME); }

  std::vector<std::wstring> BoxTexts() const { return testing::BoxTexts(answers_); }

  // The search lists the POSPrinter key's LAN entries and the batch creates entries.
  harness::DeviceEntriesLock lock_;
  rz::testing::SeededEntries entries_;
  harness::OwnLan lan_;
  std::vector<std::unique_ptr<harness::SimulatorProcess>> printers_;
  std::vector<std::string> addresses_;
  harness::MessageBoxAnswers answers_;
  SetupContext context_;
  DWORD dialogThread_ = 0;
};

TEST_F(SearchLanDialogTest, SearchListsTheUnsetPrintersAndTheBatchCreatesAndConfiguresThem) {
  // The Ethernet addresses end in 0B, 0A, 0C and so run in another order than the printers' own
  // addresses; sorting by either column gives a different list.
  for (const char* mac : {"00:00:5E:00:53:0B", "00:00:5E:00:53:0A", "00:00:5E:00:53:0C"}) AddPrinter(mac);
  // A failed ASSERT in AddPrinter leaves that function alone, so the test has to stop itself here.
  ASSERT_FALSE(HasFatalFailure());
  entries_.Remember("RZ240LANPRT_DEF");
  // The level 120 marks the template: finding it later in the new entries shows that their values
  // were taken from here.
  ASSERT_TRUE(rz::testing::SeedPrinterEntry("RZ240LANPRT_DEF", {{"PrintLevel", "120"}, {"IPAddress", ""}}));
  // Also names the two entries that do not exist yet and that the batch is to create.
  for (int i = 0; i < 3; ++i) entries_.Remember(DeviceName(i));
  // Just the first printer gets an entry, so the search shows its device name and lists the other
  // two as Unsetting.
  ASSERT_TRUE(rz::testing::SeedPrinterEntry(DeviceName(0), {{"IPAddress", addresses_[0]}}));

  std::string explanation;
  LRESULT defaultButton = 0;
  bool settingEnabledAtFirst = true, batchEnabledAtFirst = true, batchEnabledAfterSearch = false;
  std::vector<Row> found, byEthernet, byEthernetDown, byAddress, afterCancel, afterBatch;
  std::string chosen, mainDeviceName, mainAddress, batchAddress;
  const INT_PTR result = RunSearch([&](HWND dialog) {
    explanation = testing::Text(dialog, IDC_LAN_EXPLANATION);
    // The low word of the answer holds the button's id; the high word is a flag.
    defaultButton = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    settingEnabledAtFirst = Enabled(dialog, IDC_PRINTER_SETTING);
    batchEnabledAtFirst = Enabled(dialog, IDC_BATCH_SETTING);
    testing::Click(dialog, IDOK);
    ASSERT_TRUE(harness::WaitUntil([&] { return SearchEnded(dialog); }));
    found = Rows(dialog);
    batchEnabledAfterSearch = Enabled(dialog, IDC_BATCH_SETTING);

    // Header clicks alternate the direction, whichever column is clicked.
    Notify(dialog, LVN_COLUMNCLICK, -1, 1);
    byEthernet = Rows(dialog);
    Notify(dialog, LVN_COLUMNCLICK, -1, 1);
    byEthernetDown = Rows(dialog);
    // The third click in a row, so the direction is ascending again after up and down, although
    // this column was not clicked before.
    Notify(dialog, LVN_COLUMNCLICK, -1, 0);
    byAddress = Rows(dialog);

    // One printer set up and the main dialog cancelled: the list stays.
    Notify(dialog, NM_CLICK, 1);
    // Row 1 counts from zero in the list sorted by address, which makes it the second printer.
    chosen = testing::Text(dialog, IDC_CHOSEN_ADDRESS);
    testing::ClickLater(dialog, IDC_PRINTER_SETTING);
    HWND setup = WaitForMainDialog();
    ASSERT_NE(setup, nullptr);
    mainDeviceName = testing::Text(setup, IDC_DEVICE_NAME);
    mainAddress = testing::Text(setup, IDC_IP_ADDRESS);
    testing::ClickLater(setup, IDCANCEL);
    ASSERT_TRUE(harness::WaitUntil([&] { return !IsWindow(setup); }));
    afterCancel = Rows(dialog);

    // Forgets what the search sent, so that the checks below can ask for the first bytes of the
    // batch, and for none at the first printer.
    for (auto& printer : printers_) ASSERT_EQ(printer->Control("clear"), "OK");
    testing::ClickLater(dialog, IDC_BATCH_SETTING);
    setup = WaitForMainDialog();
    ASSERT_NE(setup, nullptr);
    batchAddress = testing::Text(setup, IDC_IP_ADDRESS);
    testing::ClickLater(setup, IDOK);
    // The longer limit leaves time for the batch to reset and configure one printer after the
    // other before the dialog closes.
    ASSERT_TRUE(harness::WaitUntil([&] { return !IsWindow(setup); }, 60000));
    afterBatch = Rows(dialog);
    testing::ClickLater(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(explanation, "The RZ240 printer working in LAN is displayed. ");
  EXPECT_EQ(defaultButton, IDOK);
  EXPECT_FALSE(settingEnabledAtFirst);
  EXPECT_FALSE(batchEnabledAtFirst);
  EXPECT_TRUE(batchEnabledAfterSearch);

  const Row set{addresses_[0], "00:00:5E:00:53:0B", DeviceName(0)};
  const Row unset1{addresses_[1], "00:00:5E:00:53:0A", "Unsetting"};
  const Row unset2{addresses_[2], "00:00:5E:00:53:0C", "Unsetting"};
  EXPECT_EQ(found, (std::vector<Row>{set, unset1, unset2}));
  EXPECT_EQ(byEthernet, (std::vector<Row>{unset1, set, unset2})) << "the first click sorts ascending";
  EXPECT_EQ(byEthernetDown, (std::vector<Row>{unset2, set, unset1}));
  EXPECT_EQ(byAddress, (std::vector<Row>{set, unset1, unset2}));

  EXPECT_EQ(chosen, addresses_[1]);
  EXPECT_EQ(mainDeviceName, DeviceName(1));
  EXPECT_EQ(mainAddress, addresses_[1]);
  EXPECT_EQ(afterCancel, byAddress);
  // The batch is for several printers, so the main dialog shows dashes in place of a single
  // address.
  EXPECT_EQ(batchAddress, "--");
  EXPECT_TRUE(afterBatch.empty()) << "the list is emptied after the batch";
  // In order: the cancelled main dialog, the question before the batch, OK in the main dialog, and
  // the closing of the search dialog.
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{W(kExitWithoutChange), W(kBatchQuestion), W(kSettingsWillBeUpdated),
                                                   W(kSettingEnded)}));
  for (const auto& box : answers_.Boxes()) EXPECT_EQ(box.caption, W(context_.title));
  EXPECT_TRUE(context_.unregisteredLanAddresses.Addresses().empty());

  // The two unset printers got entries from the template, were paired and configured.
  for (int i : {1, 2}) {
    const std::string key = PrinterKeyPath(DeviceName(i));
    EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "IPAddress"), addresses_[i]);
    EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "PrintLevel"), "120");
    // The serial numbers count from one, so printers_[1] has SN2000000.
    EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "PrinterSerialNo"), "SN" + std::to_string(i + 1) + "000000");
    const std::string received = printers_[i]->ReceivedBytes();
    // The first commands have to come in this order: the serial number request, the reset, then
    // the start of the settings. The length 8 is given because the text holds a zero byte, at
    // which a plain C string would end.
    const std::string start = BytesText(kSerialNumberRequest) + BytesText(kResetFrameWithAnswer) +
                              std::string("\x1D(E\x03\x00\x01IN", 8);
    // rfind with position 0 looks at the very start, so bytes ahead of the expected sequence would
    // fail the check.
    EXPECT_EQ(received.rfind(start, 0), 0u)
        << "printer " << i;
    EXPECT_NE(received.find(std::string("\x1D(E\x04\x00\x02OUT", 8)), std::string::npos) << "printer " << i;
  }
  EXPECT_EQ(printers_[0]->Query("received"), "0") << "the printer with an entry is left alone";
  EXPECT_FALSE(win32::ReadStringValue(HKEY_LOCAL_MACHINE, PrinterKeyPath(DeviceName(0)), "PrinterSerialNo"));
}

TEST_F(SearchLanDialogTest, SearchThatFindsNothingSaysSoAndOffersNoBatch) {
  bool batchEnabled = true;
  RunSearch([&](HWND dialog) {
    testing::Click(dialog, IDOK);
    ASSERT_TRUE(harness::WaitUntil([&] { return SearchEnded(dialog); }));
    batchEnabled = Enabled(dialog, IDC_BATCH_SETTING);
    // The box about finding no printer has been answered by now, so this answer goes to the box
    // that closing brings up: Cancel keeps the dialog open, and a second attempt closes it.
    answers_.Queue(IDCANCEL);
    testing::ClickLater(dialog, IDCANCEL);
    // The second click has to wait for the first box to be answered, or the two attempts to close
    // could run into each other.
    ASSERT_TRUE(harness::WaitUntil([&] { return answers_.Boxes().size() == 2; }));
    testing::ClickLater(dialog, IDCANCEL);
  });
  EXPECT_FALSE(batchEnabled);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{W(kPrinterNotFound), W(kSettingEnded), W(kSettingEnded)}));
  EXPECT_EQ(answers_.Boxes()[0].caption, W(context_.title));
}

TEST(ListCtrlExTest, TextsWiderThanTheirColumnEndInDots) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The text has to be measured in the same font and context that FitCellText is given, or the
  // widths would not match.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const std::string text = "RZ240LANPRT_10.1.2.3";
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  EXPECT_EQ(FitCellText(dc, text, size.cx + 12), text);
  // A column exactly as wide as the text is too narrow, as the cell needs some room beside it;
  // with 12 more, above, the text stayed whole.
  const std::string cut = FitCellText(dc, text, size.cx);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // What stands ahead of the dots has to be an unchanged beginning of the text.
  EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
  // In a column too narrow for even one letter, the dots remain alone.
  EXPECT_EQ(FitCellText(dc, text, 8), "...");
  DeleteDC(dc);
}

}  // namespace
}  // namespace rz::setup
