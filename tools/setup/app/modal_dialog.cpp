/*
 * Binds a dialog window to its C++ object. DoModal passes `this` as the creation parameter,
 * Procedure stores it in DWLP_USER on WM_INITDIALOG, and later messages find it there and go to
 * the virtual members. The item helpers work through window_, so they need WM_INITDIALOG to have
 * come first.
 */
#include "modal_dialog.h"

#include "win32/message_box.h"
#include "win32/text.h"

namespace rz::setup {

INT_PTR ModalDialog::DoModal(HWND owner) {
  return DialogBoxParamA(instance_, MAKEINTRESOURCEA(templateId_), owner, Procedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT; the other cases test
  // for it.
  auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<ModalDialog*>(lParam);
      SetWindowLongPtrA(window, DWLP_USER, lParam);
      // Must precede OnInitDialog, whose overrides already use the item helpers.
      self->window_ = window;
      self->OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      if (self) self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (self && self->OnNotify(reinterpret_cast<NMHDR*>(lParam))) return TRUE;
      return FALSE;
    case WM_CLOSE:
      // The close box takes the Cancel path, so the subclass decides in one place whether the
      // dialog ends.
      if (self) self->OnCommand(IDCANCEL, BN_CLICKED);
      return TRUE;
    default: return self && self->OnMessage(message, wParam, lParam) ? TRUE : FALSE;
  }
}

std::string ModalDialog::ItemText(int id) const {
  // Longer text is cut to 511 characters plus the terminator.
  char text[512] = {};
  GetDlgItemTextA(window_, id, text, sizeof text);
  return text;
}

void ModalDialog::ComboReset(int id, const std::initializer_list<const char*>& texts) const {
  SendDlgItemMessageA(window_, id, CB_RESETCONTENT, 0, 0);
  for (const char* text : texts) ComboAdd(id, text);
}

void ModalDialog::ComboAdd(int id, const std::string& text) const {
  SendDlgItemMessageA(window_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ModalDialog::ComboIndex(int id) const {
  return static_cast<int>(SendDlgItemMessageA(window_, id, CB_GETCURSEL, 0, 0));
}

void ModalDialog::ComboSelect(int id, int index) const { SendDlgItemMessageA(window_, id, CB_SETCURSEL, index, 0); }

int ModalDialog::ComboCount(int id) const {
  return static_cast<int>(SendDlgItemMessageA(window_, id, CB_GETCOUNT, 0, 0));
}

std::string ModalDialog::ComboText(int id) const { return ItemText(id); }

int ModalDialog::Message(const std::string& text, const std::string& caption, UINT style) const {
  return win32::ShowMessageBox(window_, win32::AnsiToUtf16(text).c_str(), win32::AnsiToUtf16(caption).c_str(), style);
}

}  // namespace rz::setup
