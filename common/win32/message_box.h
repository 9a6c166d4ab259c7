#pragma once
#include <windows.h>

namespace rz::win32 {

// MessageBoxW, except in tests: when the environment variable RZ_MESSAGE_BOX_LOG names a file,
// the box is not shown; its caption and text are appended to that file as one UTF-8 line
// ("caption|text", line breaks written as \n) and the answer is IDOK, or the number in
// RZ_MESSAGE_BOX_ANSWER.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

}  // namespace rz::win32
