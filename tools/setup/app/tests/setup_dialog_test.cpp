// The main setup dialog driven through its controls as a user would, with the simulator as
// the printer and one hook answering the message boxes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device_entries_lock.h"
#include "device_registry.h"
#include "entry_seeder.h"
#include "routed_printer.h"
#include "message_box_answers.h"
#include "resource.h"
#include "setting_sequences.h"
#include "setup_dialog.h"
#include "setup_messages.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "win32/registry.h"
#include "win32/text.h"

namespace rz::setup {
namespace {

// Runs the main setup dialog on the test's thread while a second thread works its controls, then
// checks the message boxes, the registry values and the bytes the simulator received. Tests seed
// their entries first, because the dialog lists the names in seeded_, and a USB test starts the
// printer before that so the context leads to the simulator. RunDialog joins the second thread
// before it returns, so what the lambda stored can be read without a lock. The lambda has to close
// the dialog, or RunDialog does not come back.
std::wstring W(const std::string& text) { return win32::AnsiToUtf16(text); }

class SetupDialogTest : public ::testing::Test {
 protected:
  // Replaces the Win32 seam that SetUp put in the context, so it is to be called before RunDialog.
  // The serial number has eight digits and begins with 7.
  void StartUsbPrinter() {
    serial_ = "7" + testing::UniqueDigits(7);
    harness::SimulatorProcess::Options options;
    options.usbSerialNumber = serial_;
    ASSERT_TRUE(printer_.Start(options)) << printer_.Sim().Error();
    context_.seam = &printer_.Seam();
  }
  void SetUp() override {
    context_.instance = GetModuleHandleA(nullptr);
    context_.clock = &SystemClock();
    context_.seam = &ports::Win32Seam();
    // The dialog lists only this test's entries.
    context_.printerNames = [this] { return std::optional<std::vector<std::string>>(seeded_); };
  }
  // Adds the new name to seeded_, which the context's lambda reads when it is called, so names
  // seeded after SetUp are listed too.
  std::string Seed(const std::string& prefix, const std::map<std::string, std::string>& values = {}) {
    seeded_.push_back(entries_.Seed(prefix, values));
    return seeded_.back();
  }

  // Runs the main dialog for `code` on this thread; `drive` acts on it from another thread.
  INT_PTR RunDialog(DeviceCode code, const std::function<void(HWND)>& drive) {
    context_.deviceCode = code;
    CQRNPrinterSetupDlg dialog(context_);
    std::atomic<bool> done{false};
    // DoModal below keeps this thread busy until the dialog closes, so the controls have to be
    // worked from another one.
    std::thread driver([&] {
      // The lambda starts once the dialog is visible. The done flag ends the wait early when the
      // dialog has closed before it was seen, and the lambda is then skipped.
      harness::WaitUntil([&] { return done || (dialog.Window() && IsWindowVisible(dialog.Window())); }, 30000);
      if (!done) drive(dialog.Window());
    });
    const INT_PTR result = dialog.DoModal(nullptr);
    done = true;
    // The thread refers to the dialog and to done, both locals here, so it has to end before they
    // go.
    driver.join();
    entry_ = dialog.Entry();
    return result;
  }

  static void Select(HWND dialog, int id, const std::string& text) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, at, 0);
    // Setting the selection by message does not tell the dialog, which would go on showing the
    // values of the device chosen before.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Goes to the dialog and not to the button, and returns when the handler is done. A disabled or
  // hidden button would be clicked as well, so tests read those states separately.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static std::string Text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  std::vector<std::wstring> BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : answers_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  // The dialog writes device entries and creates drawer entries.
  harness::DeviceEntriesLock lock_;
  testing::SeededEntries entries_;
  std::vector<std::string> seeded_;
  testing::RoutedPrinter printer_;
  // Refers into printer_, which therefore has to be declared before it.
  harness::SimulatorProcess& sim_ = printer_.Sim();
  harness::MessageBoxAnswers answers_;
  SetupContext context_;
  CDeviceEntry entry_;
  std::string serial_;
};

TEST_F(SetupDialogTest, OkOnAUsbEntryWritesItPairsResetsAndSendsTheChoices) {
  StartUsbPrinter();
  // The port starts as plain USB without a serial number, so the full port checked below must have
  // been written by OK.
  const std::string name = Seed("RZ240USB", {{"FuncLanguageSpec", "1"}, {"Port", "USB"}});
  std::string listedSerial;
  bool okEnabled = false;
  const INT_PTR result = RunDialog(0x60, [&](HWND dialog) {
    Select(dialog, IDC_DEVICE_NAME, name);
    listedSerial = Text(dialog, IDC_SERIAL_NUMBER);
    okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
    Select(dialog, IDC_PRINT_LEVEL, " 80%");
    Select(dialog, IDC_LANGUAGE_SPEC, "Thai");
    Select(dialog, IDC_BUZZER_REPETITION, "Five");
    CheckRadioButton(dialog, IDC_CUT_CLOSE_ENABLE, IDC_CUT_CLOSE_DISABLE, IDC_CUT_CLOSE_ENABLE);
    // Cleared after the choices are made, so the bytes checked below are those sent by OK.
    ASSERT_EQ(sim_.Control("clear"), "OK");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(listedSerial, serial_);
  EXPECT_TRUE(okEnabled);
  ASSERT_EQ(result, IDOK) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{W(kSettingsWillBeUpdated)});
  const std::string key = PrinterKeyPath(name);
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "Port"), "USB" + serial_);
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "PrinterSerialNo"), serial_);
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "PrintLevel"), "80");
  // Thai is stored as its place in the list counted from zero: English(Latin) 0, Korean 1, Thai 2.
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "LanguageSpec"), "2");
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, key, "CutAtCoverClose"), "E");
  const std::string received = sim_.ReceivedBytes();
  // The length is given because the fifth byte is zero. The 25 is 0x19 and counts the function
  // byte and 24 bytes of values, which is eight values of three bytes.
  const std::string values = std::string("\x1D(E\x19\x00\x05", 6);
  const std::size_t at = received.find(values);
  ASSERT_NE(at, std::string::npos) << "function 5 with pL 25";
  // Skips the header of 6 bytes and two values of 3, which leads to the third value: its number 5,
  // then the low and high byte, FC FF, which is -4 as a signed 16-bit number.
  EXPECT_EQ(received.substr(at + 6 + 6, 3), std::string("\x05\xFC\xFF", 3)) << "value 5: 80 %";
  // 0x7B is 123, and its low byte 2 is the same number that the entry holds for Thai.
  EXPECT_NE(received.find(std::string("\x7B\x02\x00", 3)), std::string::npos) << "value 123: Thai";
  EXPECT_NE(received.find(std::string("\x7E\x05\x00", 3)), std::string::npos) << "value 126: five";
  EXPECT_NE(received.find("\x1B=\x02RESET3\x1B=\x03"), std::string::npos);
}

TEST_F(SetupDialogTest, TypedSerialNumberOfNoListedPrinterGivesThePowerMessage) {
  StartUsbPrinter();
  const std::string name = Seed("RZ240USB");
  answers_.Queue(IDOK);
  const INT_PTR result = RunDialog(0x60, [&](HWND dialog) {
    Select(dialog, IDC_DEVICE_NAME, name);
    SetDlgItemTextA(dialog, IDC_SERIAL_NUMBER, "12345");
    // Tells the dialog of the typed text, as setting it by message does not count as an edit by
    // the user.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SERIAL_NUMBER, CBN_EDITCHANGE), 0);
    Click(dialog, IDOK);
    // A letter among the digits is turned down before the question about updating, so this attempt
    // adds a single box where the first added three.
    SetDlgItemTextA(dialog, IDC_SERIAL_NUMBER, "12a45");
    Click(dialog, IDOK);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{W(kSettingsWillBeUpdated), W(kPowerMessage), W(kSetupFailure),
                                                   W(kSerialIllegal), W(kExitWithoutChange)}));
  // Neither attempt got as far as sending the printer a byte.
  EXPECT_EQ(sim_.Query("received"), "0");
}

// What the dialog shows of the language setting and the buzzer.
std::string LanguageAndBuzzer(HWND dialog) {
  std::string shown = "language";
  if (!IsWindowVisible(GetDlgItem(dialog, IDC_LANGUAGE_SPEC))) shown += " hidden";
  // The list is read even when the control is hidden, so entries left over from another device
  // would show up in the result.
  const int count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_LANGUAGE_SPEC, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    SendDlgItemMessageA(dialog, IDC_LANGUAGE_SPEC, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    // Separates the texts with commas after a first blank, giving for example "language
    // English(Latin),Korean,Thai".
    shown += std::string(i == 0 ? " " : ",") + text;
  }
  char selected[64] = {};
  GetDlgItemTextA(dialog, IDC_LANGUAGE_SPEC, selected, sizeof selected);
  if (count > 0) shown += std::string(" at ") + selected;
  return shown + (IsWindowVisible(GetDlgItem(dialog, IDC_PLAY)) ? ", buzzer" : ", buzzer hidden");
}

TEST_F(SetupDialogTest, LanguageSpecAndBuzzerFollowTheDeviceOnScreen) {
  // Another device's language list left on screen sent that device's language to this printer.
  const std::string chinese = Seed("RZ240SER", {{"FuncLanguageSpec", "2"}, {"LanguageSpec", "2"}});
  // The value D goes with a hidden buzzer, while the other entry has no such value and shows it.
  const std::string plain = Seed("RZ240SER", {{"BuzzerRepetition", "D"}});
  std::vector<std::string> shown;
  RunDialog(0x61, [&](HWND dialog) {
    Select(dialog, IDC_DEVICE_NAME, plain);
    shown.push_back(LanguageAndBuzzer(dialog));
    Select(dialog, IDC_DEVICE_NAME, chinese);
    shown.push_back(LanguageAndBuzzer(dialog));
    // Returning to the first device is the step that matters: the language list and the buzzer of
    // the second must be gone again.
    Select(dialog, IDC_DEVICE_NAME, plain);
    shown.push_back(LanguageAndBuzzer(dialog));
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "language hidden, buzzer hidden",
                       "language English(Latin),Korean,Thai,Simplified Chinese at Thai, buzzer",
                       "language hidden, buzzer hidden",
                   }));
}

TEST_F(SetupDialogTest, CaptionOfTheDialogAndItsBoxesIsTheToolsTitle) {
  const std::string name = Seed("RZ240SER");
  std::string caption;
  std::string buzzerShown;
  RunDialog(0x61, [&](HWND dialog) {
    Select(dialog, IDC_DEVICE_NAME, name);
    char text[128] = {};
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    buzzerShown = IsWindowVisible(GetDlgItem(dialog, IDC_PLAY)) ? "shown" : "hidden";
    // This entry has no IP address, so the button answers with a box, which gives the test a
    // caption to compare.
    Click(dialog, IDC_PLAY);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(caption, context_.title);
  EXPECT_EQ(buzzerShown, "shown");
  // One box comes from the buzzer button and one from cancelling; the first of them is looked at.
  ASSERT_EQ(answers_.Boxes().size(), 2u);
  EXPECT_EQ(answers_.Boxes()[0].text, W(kNoIpAddress));
  EXPECT_EQ(answers_.Boxes()[0].caption, W(context_.title));
}

}  // namespace
}  // namespace rz::setup
