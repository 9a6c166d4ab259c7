/*
 * Runs the logo page's dialog: it builds the page, fills its texts and passes clicks and list
 * notifications on to the LogoPage methods. CreateLogoPage hands a new LogoPage to the dialog
 * through the creation parameter, WM_INITDIALOG stores it in the window, and later messages and
 * the frame's functions fetch it from there. The window owns the object from then on and deletes
 * it at WM_NCDESTROY. Texts, language, converter and busy state are read through host_ at the time
 * of use, so a change in the frame shows at the next call.
 */
#include "logo_page.h"

#include <cstdio>

#include "list_sort_marks.h"
#include "logo_page_ids.h"
#include "logo_page_state.h"
#include "nv_conversion.h"
#include "show_message.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

constexpr int kLabels[][2] = {
    {IDC_LOGO_TITLE, 1},       {IDC_LOGO_FILE_LABEL, 2},       {IDC_LOGO_EDIT_GROUP, 3},  {IDC_LOGO_NAME_LABEL, 4},
    {IDC_LOGO_KEY_LABEL, 5},   {IDC_LOGO_REGISTERED_LABEL, 6}, {IDC_LOGO_PRINT_GROUP, 7}, {IDC_LOGO_CAPACITY_LABEL, 8},
    {IDC_LOGO_LIST_SIZE_LABEL, 9}, {IDC_LOGO_USED_LABEL, 10},
};
// The order is part of the text lookup: ApplyTexts gives the entry at index i the text BUTTUN with
// number i + 1, so IDC_LOGO_REGISTER, the eighth, gets BUTTUN08. Inserting an entry shifts the
// texts of those behind it.
constexpr int kButtons[] = {IDC_LOGO_ADD_FILE,          IDC_LOGO_DELETE,          IDC_LOGO_DELETE_ALL,
                            IDC_LOGO_LOAD,              IDC_LOGO_SAVE,            IDC_LOGO_ENTER,
                            IDC_LOGO_TWO_COLOURS,       IDC_LOGO_REGISTER,        IDC_LOGO_REGISTERED_DELETE,
                            IDC_LOGO_REGISTERED_DELETE_ALL, IDC_LOGO_PRINT,       IDC_LOGO_PRINT_ALL,
                            IDC_LOGO_PRINT_TWO_COLOURS, IDC_LOGO_GET_REGISTERED};
// Controls that stay enabled while the list is empty and nothing was read.
constexpr int kAlwaysEnabled[] = {IDC_LOGO_ADD_FILE, IDC_LOGO_LOAD};

// Pads the number to two digits: LABEL and 3 give LABEL03, LABEL and 10 give LABEL10.
std::u16string Numbered(std::u16string_view prefix, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", number);
  std::u16string key(prefix);
  for (const char* c = digits; *c; ++c) key.push_back(static_cast<char16_t>(*c));
  return key;
}

// Returning TRUE keeps EnumChildWindows going; FALSE in WM_SETFONT leaves out the immediate
// redraw.
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

BOOL CALLBACK DisableChild(HWND child, LPARAM) {
  const int id = GetDlgCtrlID(child);
  wchar_t className[16]{};
  GetClassNameW(child, className, 16);
  // A group box has the window class Button too, so its style tells it from a push button. Group
  // boxes and static texts stay enabled, which keeps the captions from being greyed.
  const bool group =
      lstrcmpiW(className, L"Button") == 0 && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
  if (group || lstrcmpiW(className, L"Static") == 0) return TRUE;
  for (int keep : kAlwaysEnabled) {
    if (keep == id) return TRUE;
  }
  EnableWindow(child, FALSE);
  return TRUE;
}

void SetColumn(HWND list, int column, const std::wstring& title, int width, int format, bool insert) {
  // LVCOLUMNW wants a writable text pointer, hence the local copy; it has to live until
  // SendMessageW returns.
  std::wstring text = title;
  LVCOLUMNW lv{};
  lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  lv.fmt = format;
  lv.cx = width;
  lv.pszText = text.data();
  SendMessageW(list, insert ? LVM_INSERTCOLUMNW : LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&lv));
}

}  // namespace

// Returns null until WM_INITDIALOG has stored the object and again after WM_NCDESTROY, which is
// why the callers test it.
LogoPage* LogoPageOf(HWND page) { return reinterpret_cast<LogoPage*>(GetWindowLongPtrW(page, DWLP_USER)); }

std::wstring LogoKeyText(uint16_t key) {
  // Four hex digits and the NUL fit, since a 16-bit key ends at FFFF; key 0x2A becomes 002A.
  wchar_t text[8];
  std::swprintf(text, 8, L"%04X", key);
  return text;
}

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

INT_PTR CALLBACK LogoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  LogoPage* state = LogoPageOf(page);
  switch (message) {
    case WM_INITDIALOG:
      // The pointer is stored before Initialise runs, because the messages that Initialise causes
      // come back through this procedure and look it up.
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      reinterpret_cast<LogoPage*>(lParam)->Initialise(page);
      // FALSE tells the dialog manager not to set the focus to the first control.
      return FALSE;
    case WM_COMMAND:
      if (state && HIWORD(wParam) == BN_CLICKED) state->Command(LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (state) state->Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_SETCURSOR:
      // The high word of lParam is the mouse message behind the cursor request, so a press of the
      // left button on the page brings the whole frame to the front.
      if (HIWORD(lParam) == WM_LBUTTONDOWN && state) SetForegroundWindow(GetAncestor(page, GA_ROOT));
      return FALSE;
    case WM_DESTROY:
      // The image lists are released here, but the object stays until WM_NCDESTROY, because the
      // child windows are destroyed in between and may still send notifications.
      if (state) state->Destroy();
      return FALSE;
    case WM_NCDESTROY:
      delete state;
      SetWindowLongPtrW(page, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

// Runs once from WM_INITDIALOG. page_ is set first because the steps below reach the controls
// through it.
void LogoPage::Initialise(HWND page) {
  page_ = page;
  pictureFolder_ = listFolder_ = host_.programFolder;
  if (host_.font) {
    SendMessageW(page_, WM_SETFONT, reinterpret_cast<WPARAM>(host_.font), FALSE);
    EnumChildWindows(page_, SetFontOnChild, reinterpret_cast<LPARAM>(host_.font));
  }
  const DWORD fileStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
  // The first value is the mask of styles to change and the second their new state, so other
  // extended styles stay as they are.
  SendMessageW(Item(IDC_LOGO_FILE_LIST), LVM_SETEXTENDEDLISTVIEWSTYLE, fileStyles, fileStyles);
  SendMessageW(Item(IDC_LOGO_REGISTERED_LIST), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  const int lists[] = {IDC_LOGO_FILE_LIST, IDC_LOGO_REGISTERED_LIST};
  for (int i = 0; i < 2; ++i) sortMarks_[i] = AttachSortMarks(host_.resources, Item(lists[i]));
  ApplyTexts();
  // With a null instance LoadIconW returns a shared system icon, so Destroy has nothing to release
  // for it.
  SendMessageW(Item(IDC_LOGO_INFO_ICON), STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
  EnumChildWindows(page_, DisableChild, 0);
  // capacity_ and remaining_ get their starting values before the sizes are first worked out.
  SetNominalCapacity();
  RecalcLogoSizes(0);
}

void LogoPage::Destroy() {
  for (HIMAGELIST& marks : sortMarks_) {
    if (marks) ImageList_Destroy(marks);
    // Clearing the handle makes a second call do nothing.
    marks = nullptr;
  }
}

// Can run again after a language change: it overwrites captions, refills the gradation box and
// updates existing columns instead of adding new ones.
void LogoPage::ApplyTexts() {
  const int slot = host_.languageSlot ? *host_.languageSlot : 0;
  auto text = [&](std::u16string_view key) { return Wide(host_.texts->Text(u"LogoSetDlg", key, slot)); };
  for (const auto& [id, number] : kLabels) SetDlgItemTextW(page_, id, text(Numbered(u"LABEL", number)).c_str());
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    SetDlgItemTextW(page_, kButtons[i], text(Numbered(u"BUTTUN", static_cast<int>(i) + 1)).c_str());
  }
  for (int id : {IDC_LOGO_CAPACITY_UNIT, IDC_LOGO_LIST_SIZE_UNIT, IDC_LOGO_USED_UNIT}) SetDlgItemTextW(page_, id, L"byte");
  SetDlgItemTextW(page_, IDC_LOGO_GRADATION_LABEL, L"Gradation(&B)");
  HWND gradation = Item(IDC_LOGO_GRADATION);
  // Emptying the box also drops its selection, so gradationChoice_ is selected again below. The
  // item order matters: index 0 is 2 levels and index 1 is 16 levels, which Enter tests as
  // gradationChoice_ == 1.
  SendMessageW(gradation, CB_RESETCONTENT, 0, 0);
  SendMessageW(gradation, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"2"));
  if (Converter()) SendMessageW(gradation, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"16"));
  SendMessageW(gradation, CB_SETCURSEL, gradationChoice_, 0);

  HWND files = Item(IDC_LOGO_FILE_LIST);
  // No header items means the first run, when columns must be inserted; later runs set the
  // existing ones. The answer is taken before the loop adds columns and also serves the registered
  // list, which gets its column in the same run.
  const bool fresh = SendMessageW(reinterpret_cast<HWND>(SendMessageW(files, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0) == 0;
  for (int column = 0; column < 5; ++column) {
    SetColumn(files, column, text(Numbered(u"LIST", column + 1)), host_.texts->LogoColumnWidth(column, slot),
              column == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, fresh);
  }
  // The sixth column has no width and no title. It is inserted on the first run if the converter
  // is loaded then; later runs leave it alone.
  if (fresh && Converter()) SetColumn(files, 5, L"", 0, LVCFMT_LEFT, true);
  SetColumn(Item(IDC_LOGO_REGISTERED_LIST), 0, text(u"LIST06"), 82, LVCFMT_LEFT, fresh);
}

void LogoPage::Command(int id) {
  // A click that arrives during an exchange is dropped.
  if (host_.busy && !host_.busy->Ready()) return;
  // Remembered before the command, which may open dialogs or disable controls and so move the
  // focus.
  HWND focus = GetFocus();
  switch (id) {
    case IDC_LOGO_ADD_FILE: AddFile(); break;
    case IDC_LOGO_DELETE: DeleteEntry(); break;
    case IDC_LOGO_DELETE_ALL: DeleteAllEntries(); break;
    case IDC_LOGO_LOAD: LoadListFile(); break;
    case IDC_LOGO_SAVE: SaveListFile(); break;
    // Commands that return here skip the restoring of the focus below; Enter, for one, places it
    // itself.
    case IDC_LOGO_ENTER: Enter(); return;
    case IDC_LOGO_REGISTER: Register(); break;
    case IDC_LOGO_REGISTERED_DELETE: DeleteRegistered(); return;
    case IDC_LOGO_REGISTERED_DELETE_ALL: DeleteAllRegistered(); break;
    case IDC_LOGO_PRINT: PrintRegistered(false); break;
    case IDC_LOGO_PRINT_ALL: PrintRegistered(true); break;
    case IDC_LOGO_GET_REGISTERED: GetRegistered(); return;
    case IDC_LOGO_TWO_COLOURS:
    case IDC_LOGO_PRINT_TWO_COLOURS:
      return;
    default: return;
  }
  // A command can disable the control it was started from, for example when the list becomes
  // empty, so the focus goes back just to a control that can still take it.
  if (focus && IsWindowEnabled(focus) && IsWindowVisible(focus)) SetFocus(focus);
}

void LogoPage::Notify(const NMHDR& header) {
  if (header.idFrom == IDC_LOGO_FILE_LIST || header.idFrom == IDC_LOGO_REGISTERED_LIST) {
    if (header.code == LVN_COLUMNCLICK) {
      // Both codes handled here carry an NMLISTVIEW behind the NMHDR, which makes the cast valid.
      SortAndFill(header.hwndFrom, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
    } else if (header.code == LVN_ITEMCHANGED) {
      ListChanged(reinterpret_cast<const NMLISTVIEW&>(header));
    }
  }
}

MessageContext LogoPage::Context() const {
  // Built anew at each call so that the current language slot applies; a missing slot pointer
  // means slot 0.
  return MessageContext{*host_.texts, host_.languageSlot ? *host_.languageSlot : 0, host_.osKind};
}

std::wstring LogoPage::Text(std::u16string_view key) const { return Wide(Context().texts.Message(key, Context().slot)); }

int LogoPage::Show(UINT style, const std::wstring& text, int code) const {
  return ShowMessage(Context(), style, text, 0, code, page_);
}

// An answer other than OK, including a closed box, counts as no.
bool LogoPage::Ask(const std::wstring& text) const { return Show(MB_OKCANCEL | MB_ICONQUESTION, text) == IDOK; }

// A printer question: the key's text with "%04X" filled, then the text's "%s" with `name` or
// the check-the-printer notice.
std::wstring LogoPage::WithPrinterNotice(std::u16string_view key, const std::wstring& name, int keyCode) const {
  std::u16string format(Context().texts.Message(key, Context().slot));
  // A negative keyCode means that no key is involved and leaves the text as it is; key 0x2020
  // turns %04X into 2020.
  if (keyCode >= 0) {
    const size_t at = format.find(u"%04X");
    if (at != std::u16string::npos) format.replace(at, 4, U16(LogoKeyText(static_cast<uint16_t>(keyCode))));
  }
  const std::u16string notice = name.empty() ? std::u16string(Context().texts.Message(u"MSG_S_01_1", Context().slot))
                                             : U16(name);
  return Wide(FormatText(format, {notice}));
}

bool LogoPage::Converter() const { return host_.converter && host_.converter->Loaded(); }

uint32_t LogoPage::NominalCapacity() const {
  const uint32_t split = host_.settings ? host_.settings->splitInUse : 0;
  // The base is 384 KiB plus 64 KiB for each step of the split: 1 gives 458752 bytes and 3 gives
  // 589824. A split above 3 counts as 0 and gives 393216.
  return 393216u + 65536u * (split > 3 ? 0 : split);
}

void LogoPage::SetNominalCapacity() { capacity_ = remaining_ = NominalCapacity(); }

bool LogoPage::Japanese() const { return host_.japaneseCaption; }

}  // namespace rz::utility
