#pragma once
// One run of the utility on a thread of its own, in a program folder of its own, driven from
// the test thread through its windows' messages; its message boxes are answered through the
// message-box seam, its file dialogs through the utility's hook.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "message_box_answers.h"
#include "simulator_process.h"
#include "utility_app.h"

namespace rz::utility {

// Bytes as the simulator's record holds them.
std::string ByteText(std::initializer_list<int> values);
// The last command of a settings send: the setting mode's end.
inline const std::string kSettingModeEnd("\x1D(E\x04\x00\x02OUT", 9);
// Whether the simulator got `bytes` since its last "clear", waiting up to `waitMs` for them: the
// run's pauses after data take no real time, so what it sent may still be on its way.
bool SimulatorGot(const harness::SimulatorProcess& sim, const std::string& bytes, DWORD waitMs = 10000);

class UtilityRun {
 public:
  // A scratch program folder with KwLink32 (or `lanLibrary` from beside the test) in it.
  explicit UtilityRun(const std::wstring& lanLibrary = L"KwLink32.dll");
  ~UtilityRun();

  const std::wstring& Folder() const { return folder_; }
  // Writes a key of "Zenqutys.ini" before the start (the file is UTF-16 as the utility makes it).
  void SetIni(const wchar_t* section, const wchar_t* key, const std::wstring& value);
  UtilityOptions& Options() { return options_; }

  void Start();
  // Waits for the run to end; its exit code.
  int Join();
  bool Running() const;

  // The main window once shown, the port dialog while it is open (nullptr otherwise).
  HWND MainWindow();
  HWND PortDialog();
  HWND WaitForPortDialog();
  HWND WaitForMainWindow();
  // Waits until the start-up check or the port dialog connected the printer (Send enabled).
  bool WaitForConnected();
  // Shows a tab of the printer setup page as a click on it does.
  void ShowTab(int tab);
  // A page dialog of the main window holding the control.
  HWND PageWith(int control);
  // Presses a button synchronously (message boxes it opens are answered meanwhile).
  void Click(HWND dialog, int control);
  // Presses a button and returns at once (for one that opens a modal dialog).
  void PostClick(HWND dialog, int control);
  void SelectCombo(HWND dialog, int control, int index);
  int ComboSelection(HWND dialog, int control);
  std::vector<std::wstring> ComboItems(HWND dialog, int control);
  std::wstring Text(HWND dialog, int control);
  bool Enabled(HWND dialog, int control);

  // Answers of the coming boxes (IDOK when none is queued) and what the boxes said.
  void QueueAnswer(int answer);
  std::vector<std::wstring> Boxes();
  // Whether a box shown since the last ClearBoxes held `part`.
  bool BoxSaid(const std::wstring& part);
  void ClearBoxes();
  int RestartPrompts() const { return restartPrompts_; }

  // Sends WM_CLOSE answering the exit question with `answer` and waits for the end.
  int Close(int answer = IDNO);

 private:
  std::wstring folder_;
  UtilityOptions options_;
  std::thread thread_;
  DWORD threadId_ = 0;
  volatile LONG running_ = 0;
  int exitCode_ = -1;
  harness::MessageBoxAnswers boxes_;
  volatile LONG restartPrompts_ = 0;
};

}  // namespace rz::utility
