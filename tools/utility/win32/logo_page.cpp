#include "logo_page.h"

#include <commctrl.h>

#include <cstdio>

#include "logo_page_ids.h"
#include "logo_page_state.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

constexpr int kLabels[][2] = {
    {IDC_LOGO_TITLE, 1},          {IDC_LOGO_FILE_LABEL, 2},       {IDC_LOGO_EDIT_GROUP, 3},
    {IDC_LOGO_NAME_LABEL, 4},     {IDC_LOGO_KEY_LABEL, 5},        {IDC_LOGO_REGISTERED_LABEL, 6},
    {IDC_LOGO_PRINT_GROUP, 7},    {IDC_LOGO_CAPACITY_LABEL, 8},   {IDC_LOGO_LIST_SIZE_LABEL, 9},
    {IDC_LOGO_USED_LABEL, 10},
};
constexpr int kButtons[] = {IDC_LOGO_ADD_FILE,       IDC_LOGO_DELETE,          IDC_LOGO_DELETE_ALL,
                            IDC_LOGO_LOAD,           IDC_LOGO_SAVE,            IDC_LOGO_ENTER,
                            IDC_LOGO_TWO_COLOURS,    IDC_LOGO_REGISTER,        IDC_LOGO_REGISTERED_DELETE,
                            IDC_LOGO_REGISTERED_DELETE_ALL, IDC_LOGO_PRINT,    IDC_LOGO_PRINT_ALL,
                            IDC_LOGO_PRINT_TWO_COLOURS, IDC_LOGO_GET_REGISTERED};
// Controls that stay enabled while the list is empty and nothing was read.
constexpr int kAlwaysEnabled[] = {IDC_LOGO_ADD_FILE, IDC_LOGO_LOAD};

std::wstring KeyName(const wchar_t* prefix, int number) {
  wchar_t key[16];
  std::swprintf(key, 16, L"%ls%02d", prefix, number);
  return key;
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

BOOL CALLBACK DisableChild(HWND child, LPARAM) {
  const int id = GetDlgCtrlID(child);
  wchar_t className[16]{};
  GetClassNameW(child, className, 16);
  const bool group = lstrcmpiW(className, L"Button") == 0 && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
  if (group || lstrcmpiW(className, L"Static") == 0) return TRUE;
  for (int keep : kAlwaysEnabled) {
    if (keep == id) return TRUE;
  }
  EnableWindow(child, FALSE);
  return TRUE;
}

}  // namespace

LogoPage* LogoPageOf(HWND page) { return reinterpret_cast<LogoPage*>(GetWindowLongPtrW(page, DWLP_USER)); }

HWND CreateLogoPage(HWND parent, const LogoPageHost& host) {
  auto* state = new LogoPage(host);
  HWND page = CreateDialogParamW(host.resources, MAKEINTRESOURCEW(kLogoPageDialog), parent, LogoPageProc,
                                 reinterpret_cast<LPARAM>(state));
  if (!page) delete state;
  return page;
}

void SetLogoPageTexts(HWND page) {
  if (auto* state = LogoPageOf(page)) state->ApplyTexts();
}

LogoPageFlags* LogoPageFlagsOf(HWND page) {
  auto* state = LogoPageOf(page);
  return state ? &state->flags : nullptr;
}

void ShowLogoPageContents(HWND page) {
  if (auto* state = LogoPageOf(page)) state->ShowContents();
}

int SaveLogoListAtExit(HWND page) {
  auto* state = LogoPageOf(page);
  return state ? state->SaveAtExit() : 0;
}

INT_PTR CALLBACK LogoPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      reinterpret_cast<LogoPage*>(lParam)->Initialise(page);
      return FALSE;
    case WM_NCDESTROY:
      delete LogoPageOf(page);
      SetWindowLongPtrW(page, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

void LogoPage::Initialise(HWND page) {
  page_ = page;
  if (host_.font) {
    SendMessageW(page_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.font), FALSE);
    EnumChildWindows(page_, SetFontOnChild, reinterpret_cast<LPARAM>(host_.font));
  }
  const DWORD fileStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
  SendMessageW(Item(IDC_LOGO_FILE_LIST), LVM_SETEXTENDEDLISTVIEWSTYLE, fileStyles, fileStyles);
  SendMessageW(Item(IDC_LOGO_REGISTERED_LIST), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  ApplyTexts();
  SendMessageW(Item(IDC_LOGO_INFO_ICON), STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
  EnumChildWindows(page_, DisableChild, 0);
  SetNominalCapacity();
  RecalcLogoSizes(0);
}

void LogoPage::ApplyTexts() {
  const int slot = host_.languageSlot ? *host_.languageSlot : 0;
  auto text = [&](const std::wstring& key) { return Wide(host_.texts->Text(u"LogoSetDlg", U16(key), slot)); };
  for (const auto& [id, number] : kLabels) SetDlgItemTextW(page_, id, text(KeyName(L"LABEL", number)).c_str());
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    SetDlgItemTextW(page_, kButtons[i], text(KeyName(L"BUTTUN", static_cast<int>(i) + 1)).c_str());
  }
  for (int id : {IDC_LOGO_CAPACITY_UNIT, IDC_LOGO_LIST_SIZE_UNIT, IDC_LOGO_USED_UNIT}) SetDlgItemTextW(page_, id, L"byte");
  SetDlgItemTextW(page_, IDC_LOGO_GRADATION_LABEL, L"Gradation(&B)");
  HWND files = Item(IDC_LOGO_FILE_LIST);
  while (SendMessageW(files, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (int column = 0; column < 5; ++column) {
    std::wstring title = text(KeyName(L"LIST", column + 1));
    LVCOLUMNW lv{};
    lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    lv.fmt = column == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    lv.cx = host_.texts->LogoColumnWidth(column, slot);
    lv.pszText = title.data();
    SendMessageW(files, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&lv));
  }
  HWND registered = Item(IDC_LOGO_REGISTERED_LIST);
  SendMessageW(registered, LVM_DELETECOLUMN, 0, 0);
  std::wstring keyTitle = text(L"LIST06");
  LVCOLUMNW lv{};
  lv.mask = LVCF_TEXT | LVCF_WIDTH;
  lv.cx = 82;
  lv.pszText = keyTitle.data();
  SendMessageW(registered, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&lv));
}

void LogoPage::SetNominalCapacity() {
  const uint32_t split = host_.settings ? host_.settings->splitInUse : 0;
  capacity_ = remaining_ = 393216u + 65536u * (split > 3 ? 0 : split);
}

int LogoPage::RecalcLogoSizes(int) {
  wchar_t figure[16];
  std::swprintf(figure, 16, L"%06u", capacity_);
  SetDlgItemTextW(page_, IDC_LOGO_CAPACITY, figure);
  std::swprintf(figure, 16, L"%06u", listSize_ + capacity_ - remaining_);
  SetDlgItemTextW(page_, IDC_LOGO_LIST_SIZE, figure);
  if (flags.registeredSizeKnown) {
    std::swprintf(figure, 16, L"%06u", capacity_ - remaining_);
  } else {
    std::swprintf(figure, 16, L"------");
  }
  SetDlgItemTextW(page_, IDC_LOGO_USED, figure);
  return 1;
}

void LogoPage::ShowContents() {
  SetNominalCapacity();
  RecalcLogoSizes(0);
}

int LogoPage::SaveAtExit() { return 0; }

}  // namespace rz::utility
