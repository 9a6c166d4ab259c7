/*
 * Ties a modeless dialog to the life of a C++ object: the constructor creates the window and the
 * destructor destroys it. The object's address travels as the creation parameter into the dialog's
 * user slot, where the procedure finds it for later messages. The busy state is entered while the
 * dialog is set up and left when it is destroyed.
 */
#include "progress_dialog.h"

namespace rz::utility {

ProgressDialog::ProgressDialog(HINSTANCE resources, HWND owner, BusyState& busy, const std::wstring& caption,
                               const std::wstring& text, HFONT font)
    : busy_(busy), caption_(caption), text_(text), font_(font) {
  window_ = CreateDialogParamW(resources, MAKEINTRESOURCEW(kProgressDialogId), owner, Procedure,
                               reinterpret_cast<LPARAM>(this));
}

ProgressDialog::~ProgressDialog() {
  if (window_) DestroyWindow(window_);
}

INT_PTR CALLBACK ProgressDialog::Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<ProgressDialog*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
      if (self->font_) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(self->font_), FALSE);
        SendDlgItemMessageW(dialog, kProgressTextId, WM_SETFONT, reinterpret_cast<WPARAM>(self->font_), FALSE);
      }
      SendDlgItemMessageW(dialog, kProgressIconId, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
      SetWindowTextW(dialog, self->caption_.c_str());
      SetDlgItemTextW(dialog, kProgressTextId, self->text_.c_str());
      self->busy_.EnterBusy(GetWindow(dialog, GW_OWNER));
      ShowWindow(dialog, SW_SHOW);
      // Paints at once instead of waiting for the next message loop.
      UpdateWindow(dialog);
      return TRUE;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
      // A dialog procedure hands back this message's result through the slot; TRUE stops further
      // cursor handling.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_DESTROY:
      // The pointer is still null if the window goes before WM_INITDIALOG has stored it.
      if (self) self->busy_.LeaveBusy(GetWindow(dialog, GW_OWNER));
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace rz::utility
