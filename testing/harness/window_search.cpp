/*
 * Runs the system's window enumeration with one shared callback and returns the first window that
 * passes. The search reaches the callback as a pointer in LPARAM, and returning FALSE there ends
 * the enumeration at the first match.
 */
#include "window_search.h"

namespace rz::harness {
namespace {

struct Search {
  DWORD processId;  // 0: any process
  const std::function<bool(HWND)>& wanted;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (search->processId != 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId) return TRUE;
  }
  if (!search->wanted(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& wanted) {
  Search search{processId, wanted};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindThreadWindow(DWORD threadId, const std::function<bool(HWND)>& wanted) {
  // The enumeration is already limited to the thread, so the process check is off.
  Search search{0, wanted};
  EnumThreadWindows(threadId, Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace rz::harness
