#pragma once
// The progress window shown while an exchange runs (dialog 113): the title as caption and the
// operation's text; the utility is busy while it exists.
#include <windows.h>

#include <string>

#include "busy_state.h"

namespace rz::utility {

inline constexpr int kProgressDialogId = 113;
inline constexpr int kProgressIconId = 2000;
inline constexpr int kProgressTextId = 2001;

class ProgressDialog {
 public:
  // Creates the modeless dialog owned by `owner` from `resources`; nothing when it cannot.
  ProgressDialog(HINSTANCE resources, HWND owner, BusyState& busy, const std::wstring& caption,
                 const std::wstring& text, HFONT font);
  ~ProgressDialog();
  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  HWND Window() const { return window_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  BusyState& busy_;
  std::wstring caption_;
  std::wstring text_;
  HFONT font_;
};

}  // namespace rz::utility
