#pragma once
// The utility's open and save dialogs, answerable by a test hook as message boxes are.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace rz::utility {

struct FileDialogRequest {
  HWND owner = nullptr;
  bool save = false;
  std::wstring title;
  std::wstring filter;  // description, NUL, pattern
  std::wstring defaultExtension;
  std::wstring initialFolder;
  // Several files (Explorer style): the answer is one path, or the folder and each name
  // behind a NUL.
  bool multiple = false;
  size_t capacity = MAX_PATH;  // characters of the answer
};
using FileDialogHook = std::function<std::optional<std::wstring>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// The chosen path, or none when the dialog was cancelled or failed.
std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request);

}  // namespace rz::utility
