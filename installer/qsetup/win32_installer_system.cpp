/*
 * Carries out the installer's requests to Windows: message boxes, printers and ports, folders,
 * programs and processes. Text comes in as ANSI and is widened here for the boxes. Both winspool
 * queries go through one growing buffer, and RunAndWait() and Start() through one CreateProcessA
 * call, differing in whether they wait. ShellStart() leaves state behind: the process handle that
 * ShellStartedEnded() later polls. Failed queries yield 0, an empty list or a fallback folder.
 */
#include "win32_installer_system.h"

#include <setupapi.h>
#include <shellapi.h>
#include <winspool.h>

#include <vector>

#include "process_list.h"
#include "texts.h"
#include "win32/message_box.h"
#include "win32/text.h"

namespace rz::qsetup {
namespace {

using installer::BoxKind;
namespace texts = installer::texts;

std::wstring Wide(std::string_view text) { return win32::AnsiToUtf16(text); }

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// A winspool enumeration at level 1 or 2 into a buffer grown to what the system asks for.
template <typename Enumerate>
std::vector<BYTE> EnumerateGrowing(Enumerate enumerate, DWORD& count) {
  std::vector<BYTE> buffer(2048);
  // The list can grow between two calls, so the size asked for may be short again; four tries
  // bound that. If 5000 bytes are needed, the first call fails with 2048 and the second gets 5000.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD needed = 0;
    count = 0;
    if (enumerate(buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count)) return buffer;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) break;
    buffer.resize(needed);
  }
  // Zeroed so that callers read no entries from the empty buffer.
  count = 0;
  return {};
}

STARTUPINFOA ShownNormal() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  return startup;
}

// On success the caller owns both handles in `process` and has to close them.
bool CreateShownProcess(const std::string& program, const std::string& commandLine, PROCESS_INFORMATION& process) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = ShownNormal();
  return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process) != FALSE;
}

}  // namespace

// True only for Yes, so the answer matters for kQuestion alone; a box with just OK gives false.
// kQuestion keeps the caption of kCheck.
bool Win32InstallerSystem::ShowBox(BoxKind kind, std::string_view text) {
  std::string_view caption = texts::kCheckCaption;
  UINT style = MB_OK | MB_ICONWARNING;
  switch (kind) {
    case BoxKind::kError:
      caption = texts::kErrorCaption;
      style = MB_OK | MB_ICONERROR;
      break;
    case BoxKind::kCheck:
      break;
    case BoxKind::kQuestion:
      style = MB_YESNO;
      break;
    case BoxKind::kCompletion:
      caption = texts::kCompletionCaption;
      style = MB_OK | MB_ICONINFORMATION;
      break;
  }
  return win32::ShowMessageBox(nullptr, Wide(text).c_str(), Wide(caption).c_str(), style) == IDYES;
}

void Win32InstallerSystem::PromptReboot() {
  win32::ShowSystemPrompt(L"SetupPromptReboot", L"Reboot", [] { return SetupPromptReboot(nullptr, nullptr, FALSE); });
}

int Win32InstallerSystem::CountPrinters() {
  DWORD count = 0;
  EnumerateGrowing(
      [](BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
        // A failed enumeration counts as 0, the same as having no printers.
        return EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer, size, needed,
                             returned);
      },
      count);
  return static_cast<int>(count);
}

std::vector<std::string> Win32InstallerSystem::PortNames() {
  DWORD count = 0;
  const std::vector<BYTE> buffer = EnumerateGrowing(
      [](BYTE* data, DWORD size, DWORD* needed, DWORD* returned) {
        return EnumPortsA(nullptr, 1, data, size, needed, returned);
      },
      count);
  std::vector<std::string> names;
  // The name pointers lead into `buffer`, so the names are copied before it goes.
  const auto* ports = reinterpret_cast<const PORT_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (ports[i].pName != nullptr) names.emplace_back(ports[i].pName);
  }
  return names;
}

void Win32InstallerSystem::WriteProfileText(std::string_view section, std::string_view key, std::string_view value) {
  // A string_view need not end in a null, hence the copies.
  WriteProfileStringA(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str());
}

std::string Win32InstallerSystem::SystemFolder() {
  char folder[MAX_PATH] = {};
  // With too small a buffer the call returns the size needed, so a result of MAX_PATH or more
  // counts as failure, like 0.
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  return WithBackslash(n > 0 && n < MAX_PATH ? std::string(folder, n) : std::string("C:\\Windows\\System32"));
}

std::string Win32InstallerSystem::WindowsFolder() {
  char folder[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
  return WithBackslash(n > 0 && n < MAX_PATH ? std::string(folder, n) : std::string("C:\\Windows"));
}

bool Win32InstallerSystem::FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32InstallerSystem::IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool Win32InstallerSystem::RunAndWait(const std::string& program, const std::string& commandLine) {
  PROCESS_INFORMATION process{};
  if (!CreateShownProcess(program, commandLine, process)) return false;
  CloseHandle(process.hThread);
  // Blocks the calling thread without handling messages for as long as the program runs; its exit
  // code is not looked at.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  return true;
}

bool Win32InstallerSystem::Start(const std::string& program, const std::string& commandLine) {
  PROCESS_INFORMATION process{};
  if (!CreateShownProcess(program, commandLine, process)) return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

int Win32InstallerSystem::ShellStart(const std::string& file) {
  const std::string quoted = "\"" + file + "\"";
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // The first flag keeps the process handle for ShellStartedEnded(), the second holds back the
  // shell's own error box, leaving the result as the only report.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = quoted.c_str();
  info.nShow = SW_SHOWNORMAL;
  const BOOL started = ShellExecuteExA(&info);
  shellStarted_.Reset(started ? info.hProcess : nullptr);
  const auto result = static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp));
  // Success has to read as above 32, so a started file with a smaller hInstApp gives 33; a failure
  // such as 2 (file not found) passes unchanged.
  return started && result <= 32 ? 33 : result;
}

bool Win32InstallerSystem::ShellStartedEnded() {
  // A zero timeout only polls. Having no handle counts as ended: nothing was started, or the shell
  // gave no process for the file.
  return !shellStarted_ || WaitForSingleObject(shellStarted_.Get(), 0) == WAIT_OBJECT_0;
}

int Win32InstallerSystem::ShellOpen(const std::string& file) {
  return static_cast<int>(
      reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "Open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
}

bool Win32InstallerSystem::IsProcessRunning(std::string_view fileName) { return qsetup::IsProcessRunning(fileName); }

int Win32InstallerSystem::EndProcessesOf(const std::string& imagePath) { return qsetup::EndProcessesOf(imagePath); }

}  // namespace rz::qsetup
