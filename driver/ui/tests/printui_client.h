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
  // PrintUIEntry with these arguments.
  explicit PrintUiProcess(const std::wstring& arguments);
  ~PrintUiProcess();
  PrintUiProcess(const PrintUiProcess&) = delete;
  PrintUiProcess& operator=(const PrintUiProcess&) = delete;

  // The property sheet once it shows, or null when it did not.
  HWND Sheet();
  HWND Page() const;
  void Select(int index) const;
  // Presses OK of the sheet and waits for the process to end; the stand-in's outcome line.
  std::wstring Ok();
  // Waits for the process to end; the stand-in's outcome line, "still open" when it runs on.
  std::wstring Outcome();
  // Whether the process runs or how it ended, and the stand-in's log: why a step failed.
  std::string State() const;

 private:
  HWND Find(bool (*wanted)(HWND, HWND), HWND besides) const;
  PROCESS_INFORMATION process_{};
  std::wstring log_;
  HWND sheet_ = nullptr;
};

// printui /if as the installer starts it: the printer from the package's INF file, model RZ240.
bool InstallThroughPrintUi(const std::wstring& inf, const std::wstring& printer, const std::wstring& port);

}  // namespace rz::ui::testing
