#pragma once
// A dialog of a resource script run modally, its messages handed to virtual members.
#include <windows.h>

#include <string>

namespace rz::setup {

class ModalDialog {
 public:
  ModalDialog(HINSTANCE instance, int templateId) : instance_(instance), templateId_(templateId) {}
  virtual ~ModalDialog() = default;

  // Runs the dialog; IDOK, IDCANCEL or the code given to End.
  INT_PTR DoModal(HWND owner);
  HWND Window() const { return window_; }
  void End(INT_PTR result) { EndDialog(window_, result); }

 protected:
  virtual void OnInitDialog() {}
  virtual void OnCommand(int id, int code) = 0;
  virtual bool OnNotify(NMHDR*) { return false; }
  // Any other message; true when handled.
  virtual bool OnMessage(UINT, WPARAM, LPARAM) { return false; }

  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::string ItemText(int id) const;
  void SetItemText(int id, const std::string& text) const { SetDlgItemTextA(window_, id, text.c_str()); }
  void Show(int id, bool visible) const { ShowWindow(Item(id), visible ? SW_SHOW : SW_HIDE); }
  void Enable(int id, bool enabled) const { EnableWindow(Item(id), enabled ? TRUE : FALSE); }
  bool Checked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
  // Checks `id` among the radios first..last.
  void CheckRadio(int first, int last, int id) const { CheckRadioButton(window_, first, last, id); }
  // Combo boxes.
  void ComboReset(int id, const std::initializer_list<const char*>& texts) const;
  void ComboAdd(int id, const std::string& text) const;
  int ComboIndex(int id) const;
  void ComboSelect(int id, int index) const;
  std::string ComboText(int id) const;
  int ComboCount(int id) const;
  // Shows a message box with `caption`.
  int Message(const std::string& text, const std::string& caption, UINT style) const;

  HINSTANCE instance_;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
};

}  // namespace rz::setup
