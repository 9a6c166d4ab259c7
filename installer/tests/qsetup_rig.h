#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "message_box_answers.h"

namespace rz::qsetup::testing {

// A medium tree as the installer finds it: root\Pkg\Setup\qsetup.exe, the driver package, the
// OPOS setup stand-in with its payload, and (optionally) the installation guide.
class Medium {
 public:
  // `rootName` is the root's folder name below the temporary folder.
  explicit Medium(const std::wstring& rootName, bool withGuide = false);
  ~Medium();
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;

  std::wstring Root() const { return root_; }
  std::wstring Package() const { return root_ + L"Pkg\\"; }
  std::wstring Program() const { return Package() + L"Setup\\qsetup.exe"; }
  std::wstring SetupFolder() const { return Package() + L"OPOS\\RZ240\\en\\Driver\\"; }
  // The OPOS setup stand-in's mode ("install", "remove", "end", "stay") and its record of starts.
  void SetSetupMode(const char* mode) const;
  std::string SetupLog() const;

 private:
  std::wstring root_;
};

// The OPOS folder of the system drive, and clearing it.
std::wstring OposFolder();
void ClearOposFolder();

// The setup tool qsetup started from the OPOS folder, closed as a person closes it.
class SetupToolProcess {
 public:
  SetupToolProcess() = default;
  ~SetupToolProcess();
  SetupToolProcess(const SetupToolProcess&) = delete;
  SetupToolProcess& operator=(const SetupToolProcess&) = delete;

  // Waits until RZPrinterSetup.exe of the OPOS folder runs and shows a dialog; its caption, or
  // empty when it never does.
  std::wstring WaitForDialog();
  // Cancels its dialogs one by one (as Esc does) until it ends; false when it does not end.
  bool CancelUntilEnded();

 private:
  HWND ActiveDialog() const;

  DWORD id_ = 0;
  HANDLE process_ = nullptr;
};

// qsetup run as a person runs it, its boxes recorded (answered with `answer`); ended with the test.
class QsetupProcess {
 public:
  QsetupProcess() = default;
  ~QsetupProcess();
  QsetupProcess(const QsetupProcess&) = delete;
  QsetupProcess& operator=(const QsetupProcess&) = delete;

  // Starts the program; false when it did not start. `override` sets WINEDLLOVERRIDES for it.
  bool Start(const std::wstring& program, int answer = IDYES, const wchar_t* dllOverrides = nullptr);
  // Waits for its start screen (null when the program ended first).
  HWND StartScreen();
  bool WaitForEnd(DWORD ms);
  DWORD ExitCode() const;

  // Its top-level window that has that control, or its engine window.
  HWND WindowWith(int control) const;
  HWND EngineWindow() const;

  // The boxes so far, one "caption|text" line each (line breaks as \n).
  std::vector<std::string> Boxes() const;

  // Drives the sequencer: a tick now, and again every 50 ms until `done` holds (false after 60 s).
  template <typename Done>
  bool TickUntil(Done done);
  void Tick() const;

 private:
  PROCESS_INFORMATION process_{};
  std::unique_ptr<harness::MessageBoxAnswers> boxes_;
};

// Control helpers (the window belongs to another process).
void Click(HWND dialog, int control);
bool Checked(HWND dialog, int control);
bool Enabled(HWND dialog, int control);
std::wstring TextOf(HWND window);
std::vector<std::wstring> ListItems(HWND dialog, int control);
int ListSelection(HWND dialog, int control);
void ChooseListItem(HWND dialog, int control, const std::wstring& item);

template <typename Done>
bool QsetupProcess::TickUntil(Done done) {
  const ULONGLONG deadline = GetTickCount64() + 60000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    Tick();
    Sleep(50);
  }
  return true;
}

}  // namespace rz::qsetup::testing
