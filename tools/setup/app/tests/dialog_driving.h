#pragma once
// Acting on a dialog's controls from a test's driving thread, as a person would.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "message_box_answers.h"
#include "modal_dialog.h"

namespace rz::setup::testing {

// Runs `dialog` on this thread, where the message-box hook sits; `drive` acts on it from
// another thread once it is on screen (`whenCreated`: once it exists, for a dialog that hides
// itself at once).
INT_PTR RunDriven(ModalDialog& dialog, const std::function<void(HWND)>& drive, bool whenCreated = false);
// The texts of the boxes answered so far.
std::vector<std::wstring> BoxTexts(const harness::MessageBoxAnswers& answers);

// Selects the entry `text` of combo `id` and tells the dialog, as a selection by the user does.
void Select(HWND dialog, int id, const std::string& text);
// Presses button `id` and waits until the dialog has handled it.
void Click(HWND dialog, int id);
// Presses button `id` without waiting: for a button that opens a dialog of its own.
void ClickLater(HWND dialog, int id);
std::string Text(HWND dialog, int id);
// Types `text` into the edit `id` character by character (after emptying it when `replace`).
void Type(HWND dialog, int id, const std::string& text, bool replace = true);
// Moves the focus away from control `id`, as a click elsewhere does.
void LeaveControl(HWND dialog, int id);
// Clicks the upper (`up`) or lower arrow of the spin control `id`.
void ClickSpin(HWND dialog, int id, bool up);
// The visible dialog of `thread` whose caption is `caption`, once it is there (null after 30 s).
HWND WaitForDialog(DWORD thread, const std::string& caption);
// The visible dialog of `thread` that holds control `id`, once it is there (null after 30 s).
HWND WaitForDialogWith(DWORD thread, int id);

}  // namespace rz::setup::testing
