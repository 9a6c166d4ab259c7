// ZENQSTM as the user runs it: its window shows what the block holds, goes to the tray and back,
// cancels through the block and checks the printer before its wake-up job.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "message_box_answers.h"
#include "shared_status_block.h"
#include "simulator_process.h"
#include "standin_printer_driver.h"
#include "status_monitor_process.h"
#include "test_printer.h"
#include "test_lock.h"
#include "tray_standin.h"
#include "wait_until.h"

namespace rz::zenqstm::testing {
namespace {

using rz::harness::WaitUntil;

constexpr UINT kTrayMessage = 0x8064;
constexpr int kOkButton = 1044;
constexpr int kCancelButton = 1047;



std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

class StatusMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tray.Ready());
    ASSERT_TRUE(printer.Ok()) << GetLastError();
    block = monitor::SharedStatusBlock::OpenOrCreate();
    ASSERT_TRUE(block);
  }

  HWND Start() { return dialog = zenqstm.Start(); }
  bool Ended() const { return zenqstm.Ended(); }

  void Seed(int code, const std::string& document = "") {
    block->Update([&](monitor::StatusBlock& b) {
      b.status = code;
      monitor::SetField(b.printerName, "RZ240 shop");
      monitor::SetField(b.portName, "COM7:");
      monitor::SetField(b.userName, document.empty() ? "" : "clerk");
      monitor::SetField(b.documentName, document);
    });
  }
  std::wstring Message() const { return zenqstm.Field(StatusMonitorProcess::kMessage); }
  bool InTray() const { return zenqstm.InTray(); }
  std::string Boxes() const {
    std::string text;
    for (const std::string& line : boxes.Lines()) text += line + "\n";
    return text;
  }
  void SetDisplayMode(int mode) {
    block->Update([&](monitor::StatusBlock& b) { b.displayMode = mode; });
  }
  void DoubleClickTray() { PostMessageW(dialog, kTrayMessage, 1, WM_LBUTTONDBLCLK); }

  monitor::testing_support::StatusBlockTestLock lock;
  TrayStandin tray;
  TestPrinter printer{L"RZ240 STM test " + std::to_wstring(GetCurrentProcessId()), L"COM7:", PRINTER_ATTRIBUTE_ENABLE_BIDI};
  std::unique_ptr<monitor::SharedStatusBlock> block;
  harness::MessageBoxAnswers boxes;
  StatusMonitorProcess zenqstm;
  HWND dialog = nullptr;
};

struct ShownCase {
  int code;
  const wchar_t* textStart;
  bool okEnabled;
};

TEST_F(StatusMonitorTest, SeededCodesShowTheirTextNamesAndOkState) {
  ASSERT_TRUE(Start());
  const ShownCase cases[] = {{302, L"[0302 Paper end]\r\nThe printer is out of paper.", true},
                             {402, L"[0402 プリンタ異常]\r\nプリンタで異常が発生しました。", false},
                             {1234, L"[1234 システムエラー]", true},
                             {1500, L"[1500 Communication error]", false},
                             {0, L"[0000 Online]", true}};
  for (const ShownCase& c : cases) {
    Seed(c.code, "Invoice 4");
    EXPECT_TRUE(WaitUntil([&] { return Message().rfind(c.textStart, 0) == 0; })) << c.code << " " << Utf8(Message());
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, kOkButton)) != FALSE, c.okEnabled) << c.code;
  }
  EXPECT_EQ(TextOf(dialog), L"RZ240 shop COM7: Status Monitor");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, StatusMonitorProcess::kUser)), L"clerk");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, StatusMonitorProcess::kDocument)), L"Invoice 4");
}

TEST_F(StatusMonitorTest, PaperEndPopsTheWindowUpAndOnlineSendsItBackToTheTray) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray() && tray.Adds() >= 1; })) << "display mode 2 starts in the tray";
  Seed(302);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsIconic(dialog); })) << "popped up";
  EXPECT_GE(tray.Deletes(), 1);
  const int adds = tray.Adds();
  Seed(0);
  EXPECT_TRUE(WaitUntil([&] { return InTray() && tray.Adds() > adds; })) << "back to the tray";
}

// Display mode 1 written into the block after the start keeps the window in the tray: each tick
// minimises it again. Any other value leaves it as the user put it, and the start's mode 2 still
// pops the window up on an error.
TEST_F(StatusMonitorTest, DisplayModeOneKeepsTheWindowInTheTrayOthersLeaveItAsItIs) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }));
  SetDisplayMode(monitor::kDisplayMinimised);
  Seed(302);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsIconic(dialog); })) << "mode 2 of the start";
  EXPECT_TRUE(WaitUntil([&] { return InTray(); })) << "mode 1 minimises it at the next tick";

  SetDisplayMode(0);
  Seed(303);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsIconic(dialog); }));
  const int adds = tray.Adds();
  // Two more refreshes; a tick that minimised would have done so by the second.
  for (const auto& [code, text] : {std::pair{304, L"[0304"}, std::pair{305, L"[0305"}}) {
    Seed(code);
    ASSERT_TRUE(WaitUntil([&] { return Message().rfind(text, 0) == 0; })) << code;
  }
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(tray.Adds(), adds);
}

// The tray menu (TrackPopupMenu runs its own loop in the program): keys posted to the program
// choose its items as a person would.
struct MenuCase {
  const char* name;
  WPARAM key;  // WM_CHAR, or 0 to close the menu with WM_CANCELMODE
};

class TrayMenuTest : public StatusMonitorTest, public ::testing::WithParamInterface<MenuCase> {
 protected:
  // Right button on the tray icon; the menu's window once it is open.
  HWND OpenMenu() {
    PostMessageW(dialog, kTrayMessage, 1, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = zenqstm.MenuWindow()) != nullptr; });
    return menu;
  }
};

TEST_P(TrayMenuTest, ChoosesWhatTheKeyNames) {
  const MenuCase& c = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }));
  // A start check run by Restore finds another printer as the default one.
  WriteProfileStringW(L"windows", L"device", L"Some other printer,winspool,LPT1:");

  HWND menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  if (c.key) {
    PostMessageW(menu, WM_CHAR, c.key, 0);
  } else {
    PostMessageW(dialog, WM_CANCELMODE, 0, 0);
  }
  ASSERT_TRUE(WaitUntil([&] { return zenqstm.MenuWindow() == nullptr || Ended(); }));
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);  // the choice has been acted on
  monitor::StatusBlock b{};
  switch (c.key) {
    case 'x':
      EXPECT_TRUE(WaitUntil([&] { return Ended(); })) << "Exit ends the program";
      break;
    case 'c':
      EXPECT_TRUE(WaitUntil([&] { return block->Read(b) && b.cancelRequest == monitor::kCancelRequested; }));
      break;
    case 'r':
      EXPECT_TRUE(WaitUntil([&] { return !Boxes().empty(); })) << "Restore runs the start check as a double click";
      EXPECT_EQ(Boxes(), "RZ240 Status Monitor|Connect the RZ240 printer,\\nand set it as the default printer.\n");
      break;
    default:
      EXPECT_FALSE(Ended());
      EXPECT_TRUE(InTray());
      EXPECT_TRUE(block->Read(b));
      EXPECT_EQ(b.cancelRequest, 0);
      EXPECT_EQ(Boxes(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Items, TrayMenuTest,
                         ::testing::Values(MenuCase{"Restore", 'r'}, MenuCase{"Cancel", 'c'}, MenuCase{"Exit", 'x'},
                                           MenuCase{"Closed", 0}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(StatusMonitorTest, TaskbarCreatedAddsTheTrayIconAgain) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray() && tray.Adds() >= 1; }));
  const int adds = tray.Adds();
  PostMessageW(dialog, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return tray.Adds() > adds; }));
  EXPECT_TRUE(InTray());
}

TEST_F(StatusMonitorTest, CancelAsksTheMonitorAndReturnsOnceTheDocumentIsGone) {
  ASSERT_TRUE(Start());
  Seed(302, "Invoice 5");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) && !IsIconic(dialog); }));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCancelButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, kCancelButton)));
  monitor::StatusBlock b{};
  ASSERT_TRUE(WaitUntil([&] { return block->Read(b) && b.cancelRequest == monitor::kCancelRequested; }));
  EXPECT_TRUE(IsWindowVisible(dialog)) << "still waiting for the job to go";
  block->Update([](monitor::StatusBlock& s) {
    s.cancelRequest = 0;
    monitor::SetField(s.documentName, "");
    s.status = 0;
  });
  EXPECT_TRUE(WaitUntil([&] { return InTray(); }));
}

TEST_F(StatusMonitorTest, StartCheckTellsWhyItCannotWakeTheMonitor) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }));
  // Another printer is the default one.
  SetDefaultPrinterW(L"");
  WriteProfileStringW(L"windows", L"device", L"Some other printer,winspool,LPT1:");
  DoubleClickTray();
  ASSERT_TRUE(WaitUntil([&] { return !Boxes().empty(); }));
  EXPECT_EQ(Boxes(), "RZ240 Status Monitor|Connect the RZ240 printer,\\nand set it as the default printer.\n");
  EXPECT_FALSE(Ended()) << "result 1 keeps the program";
}

// The default printer is ours but cannot serve the status monitor: the message says why, the
// window stays hidden and the program keeps running.
struct QueueCase {
  const char* name;
  const wchar_t* port;
  DWORD attributes;
  bool paused;
  const char* box;
};

class StartCheckQueueTest : public StatusMonitorTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(StartCheckQueueTest, TellsWhyTheQueueCannotReport) {
  const QueueCase& c = GetParam();
  TestPrinter other{L"RZ240 STM queue " + std::to_wstring(GetCurrentProcessId()), c.port, c.attributes};
  ASSERT_TRUE(other.Ok()) << GetLastError();
  if (c.paused) {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(other.Name().c_str()), &handle, &all));
    const BOOL paused = SetPrinterW(handle, 0, nullptr, PRINTER_CONTROL_PAUSE);
    ClosePrinter(handle);
    if (!paused) GTEST_SKIP() << "this spooler cannot pause a queue";
  }
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }));
  WriteProfileStringW(L"windows", L"device", (other.Name() + L",winspool," + c.port).c_str());
  DoubleClickTray();
  ASSERT_TRUE(WaitUntil([&] { return !Boxes().empty(); }));
  EXPECT_EQ(Boxes(), std::string("RZ240 Status Monitor|") + c.box + "\n");
  EXPECT_FALSE(Ended()) << "result 1 keeps the program";
  EXPECT_TRUE(InTray());
}

INSTANTIATE_TEST_SUITE_P(
    Queues, StartCheckQueueTest,
    ::testing::Values(
        QueueCase{"PortNotServed", L"FILE:", PRINTER_ATTRIBUTE_ENABLE_BIDI, false,
                  "A printer port setting does not match.\\nOpen the properties dialog box from the Printers "
                  "folder, and change the port setting."},
        QueueCase{"BidiOff", L"COM8:", 0, false,
                  "The printer bidirectional communication function is disabled.\\n\\nOpen the properties "
                  "dialog box from the Printers folder, \\nand enable the bidirectional communication function "
                  "in the printer settings."},
        QueueCase{"Offline", L"COM8:", PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE, false,
                  "The printer is offline.\\n\\nOpen the Printers folder, and clear the check mark from Use "
                  "Printer Offline."},
        QueueCase{"Paused", L"COM8:", PRINTER_ATTRIBUTE_ENABLE_BIDI, true,
                  "The printer is paused.\\n\\nOpen the Printers folder, and clear the check mark from Pause "
                  "Printing."}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

// Wine's spooler sends a job for port COM7: to the file its Spooler key names for that port.
class PortFile {
 public:
  PortFile() : path_(harness::ScratchFolderUnix() + "/com7-" + std::to_string(GetCurrentProcessId()) + ".bin") {
    DeleteFileA(harness::ZPathFromUnix(path_).c_str());
    const std::wstring value(path_.begin(), path_.end());
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"COM7:", REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  ~PortFile() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"COM7:");
    DeleteFileA(harness::ZPathFromUnix(path_).c_str());
  }
  std::string Bytes() const {
    std::ifstream in(harness::ZPathFromUnix(path_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Wine\\Printing\\Spooler";
  std::string path_;
};

TEST_F(StatusMonitorTest, WakeUpJobWhenThePrinterCanReport) {
  PortFile port;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitUntil([&] { return InTray(); }));
  WriteProfileStringW(L"windows", L"device", (printer.Name() + L",winspool,COM7:").c_str());
  DoubleClickTray();
  monitor::StatusBlock b{};
  EXPECT_TRUE(WaitUntil([&] { return block->Read(b) && b.status == 100; })) << Boxes();
  EXPECT_EQ(Boxes(), "");
  EXPECT_TRUE(WaitUntil([&] { return port.Bytes().size() >= 15; }));
  EXPECT_EQ(port.Bytes(), std::string(15, '\0')) << "the wake-up job reached the port";
}

}  // namespace
}  // namespace rz::zenqstm::testing
