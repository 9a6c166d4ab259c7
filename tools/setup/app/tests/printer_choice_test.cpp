// Which printer the tool offers, driven through the controls: the printer selection (dialog
// 132) with the device names it is given, the USB serial-number list of the main dialog with
// the simulator as the printer, and the single-instance guard of the program.
#include <gtest/gtest.h>
#include <windows.h>

#include "child_process.h"
#include "dialog_driving.h"
#include "entry_seeder.h"
#include "message_box_answers.h"
#include "printer_select_dialog.h"
#include "resource.h"
#include "routed_printer.h"
#include "setup_dialog.h"
#include "setup_messages.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "win32/text.h"

namespace rz::setup {
namespace {

// Drives the printer selection and the main setup dialog with a fixed list of device names and
// reads back what their controls show. RunDriven runs a dialog while a lambda works its controls;
// the lambda stores what it sees in locals, and the checks follow once the dialog has ended. The
// context carries the names, the device code and the printer seam, so a test fills it before it
// constructs the dialog. The last test opens no dialog itself: it holds a named mutex and runs the
// tool as a child.
std::wstring W(const std::string& text) { return win32::AnsiToUtf16(text); }

// IsWindowVisible also answers no while the parent is hidden, so this tells something about a
// control just when the dialog itself is on screen.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::vector<std::string> ComboTexts(HWND dialog, int id) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so the buffer has to hold the longest list text and
    // its terminating zero.
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

class PrinterChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.instance = GetModuleHandleA(nullptr);
    context_.clock = &SystemClock();
    context_.seam = &ports::Win32Seam();
  }
  // The tool sees these entries alone: other test programs keep entries of their own.
  void OfferOnly(const std::vector<std::string>& names) {
    // The lambda keeps its own copy of the names, so it outlives the caller's temporary vector.
    context_.printerNames = [names] { return std::optional<std::vector<std::string>>(names); };
  }
  // Builds names such as RZ240USB123456PRT. The name is handed to entries_ before the entry is
  // created, so it is on record even if the seeding fails. The function returns a string, which
  // rules out ASSERT_TRUE, hence EXPECT_TRUE.
  std::string Seed(const std::string& prefix, const std::string& tail = "PRT") {
    const std::string name = prefix + rz::testing::UniqueDigits(6) + tail;
    entries_.Remember(name);
    EXPECT_TRUE(rz::testing::SeedPrinterEntry(name));
    return name;
  }

  rz::testing::SeededEntries entries_;
  harness::MessageBoxAnswers answers_;
  SetupContext context_;
};

TEST_F(PrinterChoiceTest, TwoRz240UsbEntriesAloneOpenTheMainDialogAtOnce) {
  const std::string first = Seed("RZ240USB");
  // Replaces the three letters PRT at the end: RZ240USB123456PRT gives RZ240USB1234562PRT.
  const std::string second = first.substr(0, first.size() - 3) + "2PRT";
  entries_.Remember(second);
  ASSERT_TRUE(rz::testing::SeedPrinterEntry(second));
  OfferOnly({second, first});
  // Taken here because the lambda runs on another thread, whose id would not lead to the dialogs
  // of this one.
  const DWORD thread = GetCurrentThreadId();
  CPrinterSelect select(context_);
  // The flags start as the opposite of what is expected, so a lambda that stops early at one of
  // its ASSERTs cannot let the checks below pass.
  bool selectionShown = true;
  std::vector<std::string> names;
  std::string chosen;
  bool rz240Alone = false, usbAlone = false;
  const INT_PTR result = testing::RunDriven(select, [&](HWND selection) {
    HWND setup = testing::WaitForDialogWith(thread, IDC_DEVICE_NAME);
    ASSERT_NE(setup, nullptr);
    selectionShown = IsWindowVisible(selection) != FALSE;
    names = ComboTexts(setup, IDC_DEVICE_NAME);
    chosen = testing::Text(setup, IDC_DEVICE_NAME);
    testing::ClickLater(setup, IDCANCEL);
    // The selection has to be back on screen before its controls are read, or Shown would be false
    // for all of them.
    ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(selection) != FALSE; }));
    rz240Alone = Shown(selection, IDC_MODEL_RZ240) && Checked(selection, IDC_MODEL_RZ240) &&
                 !Shown(selection, IDC_MODEL_KM730) && !Shown(selection, IDC_MODEL_KM66D);
    usbAlone = Shown(selection, IDC_IF_USB) && Checked(selection, IDC_IF_USB) && !Shown(selection, IDC_IF_SERIAL) &&
               !Shown(selection, IDC_IF_LAN);
    testing::Click(selection, IDC_EXIT);
  }, true);
  EXPECT_EQ(result, IDCANCEL);
  // USB with the RZ240 leaves 0x60 in the context; the parallel choice of the next test leaves
  // 0x62.
  EXPECT_EQ(context_.deviceCode, 0x60);
  EXPECT_FALSE(selectionShown) << "the selection hides while the main dialog is open";
  // The list keeps the order in which the names were offered, and the name chosen at the start is
  // the second of them.
  EXPECT_EQ(names, (std::vector<std::string>{second, first}));
  EXPECT_EQ(chosen, first) << "the name without 2PRT";
  EXPECT_TRUE(rz240Alone);
  EXPECT_TRUE(usbAlone);
  EXPECT_EQ(testing::BoxTexts(answers_), std::vector<std::wstring>{W(kExitWithoutChange)});
}

TEST_F(PrinterChoiceTest, Rz240WithParallelListsNoDeviceOfAnotherModel) {
  // An RZ240 exists on USB alone and parallel entries exist for the KM730 alone, so both choices
  // are on offer although no device has the two together.
  const std::string rz240 = Seed("RZ240USB");
  const std::string km730 = Seed("KM730PAR");
  const std::string km730Usb = Seed("KM730USB");
  OfferOnly({rz240, km730, km730Usb});
  CPrinterSelect select(context_);
  bool bothRowsOffered = false;
  const INT_PTR result = testing::RunDriven(select, [&](HWND selection) {
    bothRowsOffered = Shown(selection, IDC_MODEL_KM730) && Shown(selection, IDC_MODEL_RZ240) &&
                      Shown(selection, IDC_IF_USB) && Shown(selection, IDC_IF_PARALLEL);
    // CheckRadioButton sets the check marks without sending a click, so the choice reaches the
    // tool when OK reads the buttons.
    CheckRadioButton(selection, IDC_MODEL_KM730, IDC_MODEL_KM66D, IDC_MODEL_RZ240);
    CheckRadioButton(selection, IDC_IF_USB, IDC_IF_LAN, IDC_IF_PARALLEL);
    testing::ClickLater(selection, IDOK);
    // Waits for the box to be answered and the selection to be visible again, so that Exit is not
    // clicked while OK is still at work.
    ASSERT_TRUE(harness::WaitUntil([&] { return answers_.Boxes().size() == 1 && IsWindowVisible(selection); }));
    testing::Click(selection, IDC_EXIT);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(bothRowsOffered);
  EXPECT_EQ(context_.deviceCode, 0x62);
  EXPECT_EQ(testing::BoxTexts(answers_), std::vector<std::wstring>{W(kOcxNotInstalled)});
}

TEST_F(PrinterChoiceTest, UsbPrinterWhoseSerialSegmentReadsZeroIsListedByItsAnswer) {
  rz::testing::RoutedPrinter printer;
  harness::SimulatorProcess::Options options;
  // The letters in front give a serial number without a leading digit.
  options.usbSerialNumber = "AB" + rz::testing::UniqueDigits(6);
  ASSERT_TRUE(printer.Start(options)) << printer.Sim().Error();
  // Takes the place of the Win32 seam from SetUp and has to be set before the dialog runs, so that
  // the dialog talks to the simulator.
  context_.seam = &printer.Seam();
  const std::string name = Seed("RZ240USB");
  OfferOnly({name});
  context_.deviceCode = 0x60;
  CQRNPrinterSetupDlg dialog(context_);
  std::vector<std::string> listed;
  bool okEnabled = false;
  testing::RunDriven(dialog, [&](HWND setup) {
    listed = ComboTexts(setup, IDC_SERIAL_NUMBER);
    okEnabled = IsWindowEnabled(GetDlgItem(setup, IDOK)) != FALSE;
    testing::ClickLater(setup, IDCANCEL);
  });
  EXPECT_EQ(listed, std::vector<std::string>{options.usbSerialNumber});
  EXPECT_TRUE(okEnabled);
  // The literal is split because a hex escape takes in all hex digits that follow: the e of
  // eREADVARI would become part of \x1D.
  EXPECT_NE(printer.Sim().ReceivedBytes().find("\x1D" "eREADVARI"), std::string::npos)
      << "a segment without a leading number is asked for its serial number";
}

TEST(SetupToolProgramTest, SecondInstanceEndsSilently) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "Mutex_OPOS_SetupTool201204181104007");
  ASSERT_NE(first, nullptr);
  // CreateMutexA was told not to take ownership, so this wait takes it. With a limit of 0 it fails
  // at once if a running tool holds the mutex.
  ASSERT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  // A box or a dialog would keep the program running until the limit.
  const harness::ChildOutcome second = harness::RunChild(L"\"" SETUP_TOOL_PATH L"\"", 30000);
  // The mutex is held until the child has ended; released sooner, it would let the child start as
  // a first instance.
  ReleaseMutex(first);
  CloseHandle(first);
  EXPECT_TRUE(second.started);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0u);
}

}  // namespace
}  // namespace rz::setup
