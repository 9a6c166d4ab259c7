#pragma once
#include <windows.h>

#include <functional>

namespace rz::win32 {

// MessageBoxW, except in tests: when the environment variable RZ_MESSAGE_BOX_LOG names a file,
// the box is not shown; its caption and text are appended to that file as one UTF-8 line
// ("caption|text", line breaks written as \n) and the answer is IDOK, or the number in
// RZ_MESSAGE_BOX_ANSWER.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// A prompt that a system library shows itself (the reboot prompt): `show` runs and its answer is
// returned, except in tests, where it is recorded and answered like a box above, with the
// caption and text that name it.
int ShowSystemPrompt(const wchar_t* text, const wchar_t* caption, const std::function<int()>& show);

}  // namespace rz::win32
