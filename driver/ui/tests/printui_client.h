#pragma once
// printui as a person starts it: rundll32 with the printui.dll stand-in, which opens a printer's
// driver sheets through compstui in its own process. The test drives the sheet there through
// its controls' messages.
#include <windows.h>

#include <string>

namespace rz::ui::testing {

class PrintUiProcess {
 public:
  // `command` is "/e" (printing preferences) or "/p" (printer properties).
  PrintUiProcess(const std::wstring& command, const std::wstring& printerName);
  ~PrintUiProcess();
  PrintUiProcess(const PrintUiProcess&) = delete;
  PrintUiProcess& operator=(const PrintUiProcess&) = delete;

  // The property sheet once it shows, or null when it did not.
  HWND Sheet();
  HWND Page() const;
  void Select(int index) const;
  // Presses OK of the sheet and waits for the process to end; the stand-in's outcome line.
  std::wstring Ok();

 private:
  HWND Find(bool (*wanted)(HWND, HWND), HWND besides) const;
  PROCESS_INFORMATION process_{};
  std::wstring log_;
  HWND sheet_ = nullptr;
};

}  // namespace rz::ui::testing
