#pragma once
// The logo page's own state behind its window.
#include <windows.h>

#include "logo_page.h"

namespace rz::utility {

class LogoPage {
 public:
  explicit LogoPage(const LogoPageHost& host) : host_(host) {}

  void Initialise(HWND page);
  void ApplyTexts();
  void ShowContents();
  int SaveAtExit();
  void SetNominalCapacity();
  int RecalcLogoSizes(int mode);

  LogoPageFlags flags;

 private:
  HWND Item(int id) const { return GetDlgItem(page_, id); }

  LogoPageHost host_;
  HWND page_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t remaining_ = 0;
  uint32_t listSize_ = 0;
};

LogoPage* LogoPageOf(HWND page);

}  // namespace rz::utility
