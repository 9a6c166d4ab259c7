/*
 * Looks up processes in a Toolhelp snapshot, by file name or by full program path, and ends those
 * of a given path. IsProcessRunning() stops at the first matching name. ProcessIdsOf() uses the
 * name as a quick filter and then asks the opened process for its path; EndProcessesOf() builds on
 * its ids. The snapshot is a moment's picture: processes started later are missed.
 */
#include "process_list.h"

#include <windows.h>
#include <tlhelp32.h>

#include <functional>

#include "win32/text.h"
#include "win32/unique_handle.h"

namespace rz::qsetup {
namespace {

constexpr DWORD kEndWaitMs = 5000;

bool SameText(std::wstring_view a, std::wstring_view b) {
  // Ordinal comparison folds case without the rules of the user's language.
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Calls `visit` with each process of the list until it answers false.
void ForEachProcess(const std::function<bool(const PROCESSENTRY32W&)>& visit) {
  win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (!visit(entry)) return;
  }
}

std::wstring FileNameOf(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring ImagePathOf(HANDLE process) {
  wchar_t path[MAX_PATH * 2] = {};
  // In: the room in characters; out: the length without the terminator. On failure the empty path
  // matches no real program file.
  DWORD size = MAX_PATH * 2;
  return QueryFullProcessImageNameW(process, 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

}  // namespace

bool IsProcessRunning(std::string_view fileName) {
  const std::wstring wanted = win32::AnsiToUtf16(fileName);
  bool found = false;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    found = SameText(FileNameOf(entry.szExeFile), wanted);
    return !found;
  });
  return found;
}

std::vector<unsigned long> ProcessIdsOf(const std::string& imagePath) {
  const std::wstring wanted = win32::AnsiToUtf16(imagePath);
  const std::wstring fileName = FileNameOf(wanted);
  std::vector<unsigned long> ids;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (!SameText(FileNameOf(entry.szExeFile), fileName)) return true;
    // A process that cannot be opened is left out, even if its name fits.
    win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (process && SameText(ImagePathOf(process.Get()), wanted)) ids.push_back(entry.th32ProcessID);
    return true;
  });
  return ids;
}

int EndProcessesOf(const std::string& imagePath) {
  const std::wstring wanted = win32::AnsiToUtf16(imagePath);
  int ended = 0;
  for (unsigned long id : ProcessIdsOf(imagePath)) {
    // The id may name another process by now: the one opened to be ended is checked again.
    win32::UniqueHandle process(
        OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
    if (process && SameText(ImagePathOf(process.Get()), wanted) && TerminateProcess(process.Get(), 0)) {
      // TerminateProcess returns before the process is gone. One that outlasts the 5 seconds is
      // counted all the same.
      WaitForSingleObject(process.Get(), kEndWaitMs);
      ++ended;
    }
  }
  return ended;
}

}  // namespace rz::qsetup
