// The setup tool as its users meet it: RZPrinterSetup.exe, driven through its windows from this
// process, configures an RZ240 on USB and one on a serial port (both played by the simulator);
// then a point-of-sale script run by cscript opens each device through the registered control
// and service objects and prints its receipts.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "beside_program.h"
#include "child_process.h"
#include "device_entries_lock.h"
#include "device_entry_key.h"
#include "device_registry.h"
#include "entry_seeder.h"
#include "registered_servers.h"
#include "resource.h"
#include "routed_printer.h"
#include "simulated_port_lines.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "window_search.h"
#include "win32/registry.h"

namespace rz::setup {
namespace {

// Runs the setup tool as a process of its own and works its windows from outside with window
// messages. SetupToolProcess owns the child, the free functions find its dialogs by process id and
// by a control they hold, and ConfigureWithTheTool joins them into one run from the printer
// selection to the end of the tool. The test checks the registry entry and the simulator's
// recorded commands after each run. The script comes last, because it prints through the entries
// that the tool has just set up.
constexpr int kMessageBoxText = 0xFFFF;  // the static of a message box's text
constexpr DWORD kToolMs = 60000;

// A visible dialog of process `pid` that holds the control `id`.
HWND FindDialogOf(DWORD pid, int id) {
  // Hidden windows are passed over, and the control id tells the tool's windows apart: IDC_IF_USB
  // finds the selection, IDC_DEVICE_NAME the main dialog and kMessageBoxText a message box.
  return harness::FindProcessWindow(
      pid, [id](HWND window) { return IsWindowVisible(window) && GetDlgItem(window, id) != nullptr; });
}

// Gives null when no such dialog shows up within kToolMs, so callers have to check the result.
HWND WaitForDialogOf(DWORD pid, int id) {
  HWND found = nullptr;
  harness::WaitUntil([&] { return (found = FindDialogOf(pid, id)) != nullptr; }, kToolMs);
  return found;
}

// GetDlgItemTextA sends WM_GETTEXT, which works across processes, where GetWindowTextA cannot
// fetch the text of another program's control. Text beyond 511 characters is cut, and a missing
// control gives an empty string.
std::string TextOf(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// RZPrinterSetup.exe beside this program, run as a person runs it.
class SetupToolProcess {
 public:
  SetupToolProcess() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into its command line, so it gets the buffer of a string and not a
    // literal. The quotes keep a path with spaces in one piece.
    std::wstring command = L"\"" + harness::BesideProgram(L"RZPrinterSetup.exe") + L"\"";
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process_) != FALSE;
  }
  // Ends a tool that is still running, so a run given up halfway leaves no windows behind. When
  // the start failed there are no handles to close.
  ~SetupToolProcess() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  bool Started() const { return started_; }
  DWORD Id() const { return process_.dwProcessId; }
  // Waits up to `ms` for the end of the process; 0 just asks whether it has ended.
  bool Ended(DWORD ms) const { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }

  // Answers every message box with OK until the tool ends; the texts it showed.
  std::vector<std::string> AnswerBoxesUntilEnd() {
    std::vector<std::string> texts;
    harness::WaitUntil(
        [&] {
          if (Ended(0)) return true;
          if (HWND box = FindDialogOf(Id(), kMessageBoxText)) {
            texts.push_back(TextOf(box, kMessageBoxText));
            SendMessageA(box, WM_COMMAND, IDOK, 0);
            // Waits until the answered box is gone, or the next round would find the same box and
            // record its text twice.
            harness::WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
          }
          // An answered box does not end the wait, since another may follow; the end of the tool
          // or the limit does.
          return false;
        },
        kToolMs);
    return texts;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// Posted and not sent: OK can open a modal dialog, and a sent click would not return until that
// dialog had closed.
void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void Select(HWND dialog, int id, const std::string& text) {
  // The search starts at the top of the list and needs the whole text. A text that is not listed
  // gives CB_ERR, and CB_SETCURSEL with that value clears the selection.
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, at, 0);
  // CB_SETCURSEL does not notify the dialog, so the notification that a user's choice would cause
  // is sent by hand.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class SetupToolClientTest : public ::testing::Test {
 protected:
  void StartPrinter(harness::SimulatorProcess& sim, const std::string& kind, const std::string& serial) {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = kind;
    if (kind == "usb") options.usbSerialNumber = serial;
    // FAIL returns from this function alone, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    if (!sim.Start(options)) FAIL() << sim.Error();
    // The lines come after the start because they need the port name and the control port of the
    // running simulator.
    lines_.push_back(std::make_unique<harness::SimulatedPortLines>(sim.PortName(), sim.ControlPort()));
    ASSERT_TRUE(lines_.back()->Ok());
    ASSERT_EQ(sim.Control("serial-number " + serial), "OK");
  }

  // Chooses the RZ240 on `interfaceRadio` in the printer selection, then `device` in the main
  // dialog, where `choose` sets the port; OK, and the tool's boxes are answered until it ends.
  std::vector<std::string> ConfigureWithTheTool(int interfaceRadio, const std::string& device,
                                                const std::function<void(HWND)>& choose) {
    SetupToolProcess tool;
    // Each early return gives a text that no box is expected to show, so the caller's comparison
    // fails and names the step that was not reached.
    if (!tool.Started()) return {"not started"};
    HWND select = WaitForDialogOf(tool.Id(), IDC_IF_USB);
    if (select == nullptr) return {"no printer selection"};
    // The radio buttons are clicked with sent messages, so both choices have taken effect before
    // the OK below is posted.
    SendMessageA(GetDlgItem(select, IDC_MODEL_RZ240), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(select, interfaceRadio), BM_CLICK, 0, 0);
    Click(select, IDOK);
    HWND setup = WaitForDialogOf(tool.Id(), IDC_DEVICE_NAME);
    if (setup == nullptr) return {"no main dialog"};
    // The device comes first, because the dialog shows what belongs to the chosen device; speed
    // and port are then set on top of that.
    Select(setup, IDC_DEVICE_NAME, device);
    Select(setup, IDC_PRINT_SPEED, "200mm/s");
    choose(setup);
    Click(setup, IDOK);
    std::vector<std::string> boxes = tool.AnswerBoxesUntilEnd();
    // A tool that outlives the limit adds a text of its own to the list, so the run fails even
    // when the boxes were right.
    if (!tool.Ended(0)) boxes.push_back("still running");
    return boxes;
  }

  // The name is widened character by character, which holds for the plain ASCII names used here.
  harness::ChildOutcome PrintReceipts(const std::string& device) {
    return harness::RunChild(harness::SystemProgram(L"cscript.exe") + L" //nologo \"" + ReceiptScript() + L"\" " +
                                 std::wstring(device.begin(), device.end()),
                             kToolMs);
  }
  static std::wstring ReceiptScript() {
    const std::string path = harness::ZPathFromUnix(RZ_RECEIPT_SCRIPT);
    return std::wstring(path.begin(), path.end());
  }

  // Members are destroyed in reverse order, so the lock, declared first, is held until the seeded
  // entries and the simulators are gone.
  harness::DeviceEntriesLock lock_;  // the tool lists the POSPrinter key
  opos::testing::RegisteredServers servers_;
  rz::testing::SeededEntries entries_;
  harness::SimulatorProcess usb_, serial_;
  std::vector<std::unique_ptr<harness::SimulatedPortLines>> lines_;
  // Declared ahead of logged_, which takes the folder's path when it is built.
  opos::testing::TempFolder soLog_{"client_so_log"};
  // The service objects write their logs where a failed test can show them.
  const std::map<std::string, std::string> logged_{{"LogFolder", soLog_.Path()}, {"LogFileName", "SO"}, {"LogLevel", "0"}};
};

TEST_F(SetupToolClientTest, ToolConfiguresUsbAndSerialRz240AndAScriptPrintsOnEach) {
  ASSERT_TRUE(servers_.Ok());
  // The first digit differs between the two printers, 7 here and 5 below, so their serial numbers
  // cannot be equal.
  const std::string usbSerial = "7" + rz::testing::UniqueDigits(7);
  ASSERT_NO_FATAL_FAILURE(StartPrinter(usb_, "usb", usbSerial));
  ASSERT_NO_FATAL_FAILURE(StartPrinter(serial_, "serial", "5" + rz::testing::UniqueDigits(7)));
  const std::string usbName = entries_.Seed("RZ240USB", logged_);
  const std::string serialName = entries_.Seed("RZ240SER", logged_);

  // Empties the record, so that the commands checked below come from this run of the tool.
  ASSERT_EQ(usb_.Control("clear"), "OK");
  std::string listed;
  // The lambda chooses nothing and just reads the serial number: the dialog itself has to have
  // found and selected the printer.
  EXPECT_EQ(ConfigureWithTheTool(IDC_IF_USB, usbName, [&](HWND setup) { listed = TextOf(setup, IDC_SERIAL_NUMBER); }),
            std::vector<std::string>{"Printer settings will be updated"});
  EXPECT_EQ(listed, usbSerial);
  const std::string usbKey = PrinterKeyPath(usbName);
  // The port is the word USB with the serial number behind it, for example USB71234567.
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, usbKey, "Port"), "USB" + usbSerial);
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, usbKey, "PrintSpeed"), "200");
  EXPECT_NE(usb_.RecordedCommands().find("GS ( E fn=2"), std::string::npos) << usb_.RecordedCommands();

  ASSERT_EQ(serial_.Control("clear"), "OK");
  EXPECT_EQ(ConfigureWithTheTool(IDC_IF_SERIAL, serialName,
                                 [&](HWND setup) {
                                   SetDlgItemTextA(setup, IDC_PORT, serial_.PortName().c_str());
                                   // Setting the text from outside is not typing, so the dialog is
                                   // told of the edit by hand; the port is a free text here and
                                   // not a list choice.
                                   SendMessageA(setup, WM_COMMAND, MAKEWPARAM(IDC_PORT, CBN_EDITCHANGE),
                                                reinterpret_cast<LPARAM>(GetDlgItem(setup, IDC_PORT)));
                                   // The leading blank belongs to the list text, and the exact
                                   // search would miss the entry without it.
                                   Select(setup, IDC_BAUD, " 38400 bps");
                                 }),
            std::vector<std::string>{"Printer settings will be updated"});
  const std::string serialKey = PrinterKeyPath(serialName);
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, serialKey, "Port"), serial_.PortName());
  // Looks at the start of the value alone: the baud rate and a comma. A missing value becomes an
  // empty string and fails the check.
  EXPECT_EQ(win32::ReadStringValue(HKEY_LOCAL_MACHINE, serialKey, "Protocol").value_or("").rfind("38400,", 0), 0u);
  EXPECT_NE(serial_.RecordedCommands().find("GS ( E fn=11"), std::string::npos) << serial_.RecordedCommands();

  // Both devices are configured before the first receipt is printed, so the second run of the tool
  // must have left the first entry usable.
  for (auto [name, sim] : {std::pair{usbName, &usb_}, std::pair{serialName, &serial_}}) {
    ASSERT_EQ(sim->Control("clear"), "OK");
    const harness::ChildOutcome ran = PrintReceipts(name);
    // A script stopped by the limit ends the test here with the output it gave, before its exit
    // code is looked at.
    ASSERT_TRUE(ran.finished) << ran.output;
    EXPECT_EQ(ran.exitCode, 0u) << name << "\n" << ran.output << "The service objects' errors and end of their logs:\n"
                                << opos::testing::LogSummary(soLog_);
    const std::string commands = sim->RecordedCommands();
    EXPECT_NE(commands.find("RZ240 DEMO"), std::string::npos) << name << "\n" << commands;
    EXPECT_NE(commands.find("SECOND COPY"), std::string::npos) << name << "\n" << commands;
  }
}

}  // namespace
}  // namespace rz::setup
