#include "printui_client.h"

#include <gtest/gtest.h>
#include <prsht.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "beside_program.h"
#include "child_process.h"
#include "wait_until.h"
#include "window_search.h"

namespace rz::ui::testing {
namespace {

// Other dialogs share the window class #32770; a nonzero page handle in the answer tells a
// property sheet from them.
bool IsSheet(HWND window, HWND) { return SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; }

// A missing or empty file gives an empty string. Each byte is widened on its own, which suits
// ASCII text only.
std::wstring LastLine(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path)};
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return std::wstring(last.begin(), last.end());
}

}  // namespace

PrintUiProcess::PrintUiProcess(const std::wstring& command, const std::wstring& printerName)
    : PrintUiProcess(command + L" /n \"" + printerName + L"\"") {}

PrintUiProcess::PrintUiProcess(const std::wstring& arguments) {
  static int runs = 0;
  // The process id separates test programs running side by side, the counter the runs within one
  // of them.
  log_ = harness::BesideProgram(L"printui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++runs) + L".log");
  DeleteFileW(log_.c_str());
  std::wstring line = harness::SystemProgram(L"rundll32.exe") + L" " PRINTUI_STANDIN_PATH L",PrintUIEntry " + arguments;
  // The stand-in in place of Wine's own printui.dll, as the installer's tests load it.
  SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"printui=n");
  // The child inherits the environment as it is when CreateProcessW runs, so both variables are
  // set before that call and removed right after it.
  SetEnvironmentVariableW(L"RZ_PRINTUI_LOG", log_.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    // A null process handle marks a failed start; Sheet, State and the destructor test for it.
    process_ = {};
  }
  SetEnvironmentVariableW(L"WINEDLLOVERRIDES", nullptr);
  SetEnvironmentVariableW(L"RZ_PRINTUI_LOG", nullptr);
  if (process_.hThread) CloseHandle(process_.hThread);
}

PrintUiProcess::~PrintUiProcess() {
  if (!process_.hProcess) return;
  harness::EndProcess(process_.hProcess);  // its jobs end with the test
  CloseHandle(process_.hProcess);
  DeleteFileW(log_.c_str());
}

HWND PrintUiProcess::Find(bool (*wanted)(HWND, HWND), HWND besides) const {
  return harness::FindProcessWindow(process_.dwProcessId, [&](HWND window) {
    return IsWindowVisible(window) && harness::ClassOf(window) == L"#32770" && wanted(window, besides);
  });
}

HWND PrintUiProcess::Sheet() {
  if (!sheet_ && process_.hProcess) {
    harness::WaitUntil([&] {
      sheet_ = Find(IsSheet, nullptr);
      // A process that has already ended can show no sheet, so the wait stops early instead of
      // running to its limit.
      return sheet_ != nullptr || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    });
  }
  return sheet_;
}

HWND PrintUiProcess::Page() const {
  return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void PrintUiProcess::Select(int index) const { SendMessageW(sheet_, PSM_SETCURSEL, index, 0); }

std::wstring PrintUiProcess::Ok() {
  // Posted, not sent, so the test does not block inside the sheet's handling of OK and the time
  // limit in Outcome applies.
  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  return Outcome();
}

std::string PrintUiProcess::State() const {
  if (!process_.hProcess) return "printui did not start";
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  std::ifstream in{std::filesystem::path(log_)};
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return (code == STILL_ACTIVE ? std::string("printui runs") : "printui ended with " + std::to_string(code)) +
         "; its log:\n" + log;
}

std::wstring PrintUiProcess::Outcome() {
  if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return L"still open";
  return LastLine(log_);
}

bool InstallThroughPrintUi(const std::wstring& inf, const std::wstring& printer, const std::wstring& port) {
  PrintUiProcess install(L"/if /b \"" + printer + L"\" /f \"" + inf + L"\" /r \"" + port + L"\" /m \"RZ240\"");
  const std::wstring outcome = install.Outcome();
  if (outcome != L"added") ADD_FAILURE() << "printui /if: " << std::string(outcome.begin(), outcome.end());
  return outcome == L"added";
}

}  // namespace rz::ui::testing
