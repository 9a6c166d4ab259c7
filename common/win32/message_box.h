#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace rz::win32 {

// One message box: `icon` names a resource of `iconModule` shown with MB_USERICON.
struct MessageBoxRequest {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT style = MB_OK;
  HINSTANCE iconModule = nullptr;
  WORD icon = 0;
};

// Every message box of the programs goes through here. In tests, when the environment variable
// RZ_MESSAGE_BOX_LOG names a file, no box is shown: "caption|text" is appended to that file as
// one UTF-8 line (line breaks written as \n and \r, a backslash as \\, a bar of the caption as
// \|) and the answer is read from the file of the
// same name with ".answers" added: its line n+1 answers the n-th box, its first line the boxes
// past its end; IDOK when there is no such file.
int ShowMessageBox(const MessageBoxRequest& box);
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// A prompt that a system library shows itself (the reboot prompt): `show` runs and its answer is
// returned, except in tests, where it is recorded and answered like a box above, with the
// caption and text that name it.
int ShowSystemPrompt(const wchar_t* text, const wchar_t* caption, const std::function<int()>& show);

}  // namespace rz::win32
