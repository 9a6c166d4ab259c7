/*
 * Asks for a file name through the Windows open or save dialog, or through the installed hook,
 * which then answers in its place without a window.
 */
#include "file_dialog.h"

#include <commdlg.h>

#include <algorithm>

namespace rz::utility {
namespace {

FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) {
  if (Hook()) return Hook()(request);
  // The zeroed buffer starts as an empty string, so the dialog proposes no file name.
  std::wstring path(std::max<size_t>(request.capacity, MAX_PATH), L'\0');
  std::wstring filter = request.filter;
  // The dialog reads pairs of strings until an empty one, so the last pattern needs a second NUL
  // behind it.
  filter.append(2, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = request.owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrInitialDir = request.initialFolder.c_str();
  ofn.lpstrTitle = request.title.c_str();
  ofn.lpstrDefExt = request.defaultExtension.c_str();
  ofn.Flags = OFN_HIDEREADONLY | (request.save ? 0 : OFN_FILEMUSTEXIST) |
              (request.multiple ? OFN_ALLOWMULTISELECT | OFN_EXPLORER : 0);
  const BOOL chosen = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!chosen) return std::nullopt;
  // One file when the name follows its folder's backslash (the dialog's file offset), else
  // the folder and the names up to the empty string.
  if (!request.multiple || ofn.nFileOffset == 0 || path[ofn.nFileOffset - 1] != L'\0') return std::wstring(path.c_str());
  // For a.bmp and b.bmp in D:\p the buffer holds D:\p, NUL, a.bmp, NUL, b.bmp, NUL, NUL; end + 1
  // keeps the first NUL of the closing pair.
  const size_t end = path.find(std::wstring(2, L'\0'));
  return path.substr(0, end == std::wstring::npos ? path.size() : end + 1);
}

}  // namespace rz::utility
