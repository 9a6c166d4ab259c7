/*
 * Starts and closes a companion application, taking a window with its title as the sign that it is
 * running.
 */
#include "helper_app.h"

#include <string>

#include "log.h"
#include "monitor_state.h"

namespace rz::zenqlm {

void StartHelperIfMissing() {
  if (FindWindowW(nullptr, kHelperWindowTitle)) return;
  const std::wstring directory = Monitor::Instance().SpoolerCalls().PrinterDriverDirectory();
  if (directory.empty()) return;
  // The quotes keep a directory with spaces together as one argument.
  std::wstring commandLine = L"\"" + directory + L"\\3\\ZENQOP.exe\" \"/LM\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify the command line, hence the writable buffer.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                      nullptr, &startup, &process)) {
    LogLine(L"helper application not started (error %lu)", GetLastError());
    return;
  }
  // Closing these handles does not end the process.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void CloseHelper() {
  if (HWND window = FindWindowW(nullptr, kHelperWindowTitle)) SendMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace rz::zenqlm
