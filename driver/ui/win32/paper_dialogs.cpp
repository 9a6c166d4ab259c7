#include "paper_dialogs.h"

#include "document_pages.h"
#include "driver_file_names.h"
#include "page_help.h"
#include "profile_ini_section.h"

namespace rz::ui::win32 {
namespace {

namespace id {
constexpr int kStartCut = 1312, kPageCut = 1322, kEndCut = 1332, kStartMark = 1314,
              kPageMark = 1324, kEndMark = 1334, kCutMethod = 1342, kFeature40 = 1344,
              kIgnoreFormName = 1108, kSaveBlank = 1345, kSaveBlankLabel = 1346, kDefaults = 11,
              kHelp = 1354;
constexpr int kVersionText = 12, kDriverName = 14, kCopyright = 143, kCopyrightMore = 157;
}  // namespace id

constexpr int kPaperCutDialog = 1300, kVersionDialog = 10;
constexpr uint16_t kCutFeature = 26, kSaveBlankFeature = 43;
constexpr uint32_t kShowIgnoreFormName = 0x100000, kShowSaveBlank = 0x200000;
constexpr UINT kCaptionConfirm = 56, kClearEndCut = 12021, kClearStartCut = 12022,
               kVersionFormat = 29;

driver::win32::ProfileIniSection DriverIni() {
  return driver::win32::ProfileIniSection(driver::win32::DriverIniPath(PluginPath()));
}

struct CutDialog {
  UiContext* c;
  bool exclusiveCuts;  // a start cut and an end cut may not both be on
};

// Values come from p, so the Defaults button can show default settings without storing them. What
// is enabled or visible depends on the context alone.
void FillCuts(HWND dialog, const CutDialog& d, const driver::PrivateDevMode& p) {
  const UiContext& c = *d.c;
  FillFeature(dialog, id::kStartCut, c, kCutFeature, p.PaperCut_StartDoc);
  FillFeature(dialog, id::kPageCut, c, kCutFeature, p.PaperCut_EndPage);
  FillFeature(dialog, id::kEndCut, c, kCutFeature, p.PaperCut_EndDoc);
  FillFeature(dialog, id::kStartMark, c, driver::feature::kMarkStart, p.Mark_StartDoc);
  FillFeature(dialog, id::kPageMark, c, driver::feature::kMarkPage, p.Mark_EndPage);
  FillFeature(dialog, id::kEndMark, c, driver::feature::kMarkEnd, p.Mark_EndDoc);
  FillFeature(dialog, id::kCutMethod, c, driver::feature::kCutMethod, p.CutMethod);
  FillFeature(dialog, id::kFeature40, c, driver::feature::kCutDialog, p.Feature40Choice);
  // This option is a single flag bit shown as a two-entry list: 1 when set, 0 when clear.
  // StoreCuts turns it back into the bit.
  FillFeature(dialog, id::kSaveBlank, c, kSaveBlankFeature,
              (p.OptionFlags & driver::options::kSaveBlankPaper) ? 1 : 0);
  CheckDlgButton(dialog, id::kIgnoreFormName,
                 (p.OptionFlags & driver::options::kIgnoreFormName) ? BST_CHECKED : BST_UNCHECKED);
  // Marks can be chosen only for paper kinds other than 0, the cut method only for kind 0.
  const bool receipt = c.paperKindOnPage == 0;
  for (int mark : {id::kStartMark, id::kPageMark, id::kEndMark}) Enable(dialog, mark, !receipt);
  Enable(dialog, id::kCutMethod, receipt);
  // Looks at the current settings, not at p, so loading the defaults does not change whether this
  // list is enabled.
  Enable(dialog, id::kFeature40, c.devmode.priv.Feature45Choice == 0);
  // Hidden controls have been filled all the same. StoreCuts reads them as well, so their flags
  // keep the value that was filled in.
  Show(dialog, id::kIgnoreFormName, (c.printerData.capabilities & kShowIgnoreFormName) != 0);
  const bool saveBlank = (c.printerData.capabilities & kShowSaveBlank) != 0;
  Show(dialog, id::kSaveBlank, saveBlank);
  Show(dialog, id::kSaveBlankLabel, saveBlank);
}

void StoreCuts(HWND dialog, driver::PrivateDevMode& p) {
  // The field's own value is the fallback, so a list without a selection leaves the setting alone.
  const auto take = [&](int control, int16_t& field) {
    field = static_cast<int16_t>(ComboValue(dialog, control, field));
  };
  take(id::kStartCut, p.PaperCut_StartDoc);
  take(id::kPageCut, p.PaperCut_EndPage);
  take(id::kEndCut, p.PaperCut_EndDoc);
  take(id::kStartMark, p.Mark_StartDoc);
  take(id::kPageMark, p.Mark_EndPage);
  take(id::kEndMark, p.Mark_EndDoc);
  take(id::kCutMethod, p.CutMethod);
  take(id::kFeature40, p.Feature40Choice);
  const auto flag = [&](bool on, uint32_t bit) { p.OptionFlags = on ? p.OptionFlags | bit : p.OptionFlags & ~bit; };
  flag(IsDlgButtonChecked(dialog, id::kIgnoreFormName) == BST_CHECKED, driver::options::kIgnoreFormName);
  // Here the fallback is 0: with nothing selected the flag is cleared.
  flag(ComboValue(dialog, id::kSaveBlank, 0) != 0, driver::options::kSaveBlankPaper);
}

// A start cut chosen while an end cut is on (or the reverse): OK clears the other list,
// Cancel the one just changed.
void KeepCutsApart(HWND dialog, const CutDialog& d, int changed) {
  const int other = changed == id::kStartCut ? id::kEndCut : id::kStartCut;
  // Nothing to settle unless both lists are on; choosing 0 in the changed list ends here too.
  if (!d.exclusiveCuts || ComboValue(dialog, changed) == 0 || ComboValue(dialog, other) == 0) return;
  const UINT text = changed == id::kStartCut ? kClearEndCut : kClearStartCut;
  const int answer = ShowMessage(*d.c, dialog, text, kCaptionConfirm, MB_OKCANCEL | MB_ICONQUESTION);
  // With an end cut on and a start cut just chosen, changed is 1312 and other is 1332: OK sets
  // 1332 to 0, Cancel sets 1312 to 0. Selecting from code sends no CBN_SELCHANGE, so the question
  // is not asked twice.
  SelectComboValue(dialog, answer == IDOK ? other : changed, 0);
}

// DWLP_USER holds the CutDialog that lives on the stack of ShowPaperCutDialog.
INT_PTR CALLBACK PaperCutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const auto& d = *reinterpret_cast<const CutDialog*>(lParam);
    FillCuts(dialog, d, d.c->devmode.priv);
    return TRUE;
  }
  auto* d = reinterpret_cast<CutDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages sent before WM_INITDIALOG find no pointer yet.
  if (!d) return FALSE;
  if (message == WM_HELP) {
    return OnHelpMessage(*d->c, dialog, kPaperCutDialog, reinterpret_cast<const HELPINFO*>(lParam));
  }
  if (message != WM_COMMAND) return FALSE;
  const int control = LOWORD(wParam), code = HIWORD(wParam);
  if ((control == id::kStartCut || control == id::kEndCut) && code == CBN_SELCHANGE) {
    KeepCutsApart(dialog, *d, control);
  } else if (control == id::kDefaults && code == BN_CLICKED) {
    // Only the controls change; the settings follow when OK is pressed.
    FillCuts(dialog, *d, DefaultDevMode(*d->c).priv);
  } else if (control == id::kHelp && code == BN_CLICKED) {
    ShowPageHelp(*d->c, dialog, kPaperCutDialog);
  } else if (control == IDOK) {
    StoreCuts(dialog, d->c->devmode.priv);
    EndDialog(dialog, IDOK);
  } else if (control == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

void Centre(HWND dialog) {
  RECT owner{}, self{};
  // Without a parent the dialog is centred on the desktop window.
  GetWindowRect(GetParent(dialog) ? GetParent(dialog) : GetDesktopWindow(), &owner);
  GetWindowRect(dialog, &self);
  SetWindowPos(dialog, nullptr,
               owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2,
               owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

// Copies byte by byte without a code page, so only ASCII text comes through unchanged.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A Version entry in the INI file takes precedence over the number in the DEVMODE.
void FillVersion(HWND dialog, const UiContext& c) {
  const auto ini = DriverIni();
  std::wstring version;
  if (const auto v = ini.Text("Version")) {
    version = L"Printer Driver Version " + Wide(*v);
  } else {
    wchar_t text[128] = {};
    const uint16_t number = c.devmode.pub.dmDriverVersion;
    // The high byte is the major and the low byte the minor number: 0x0305 gives 3 and 5. The
    // format text in the resources must therefore take exactly two integers, in that order.
    swprintf(text, 128, ResourceText(c, kVersionFormat).c_str(), number >> 8, number & 0xFF);
    version = text;
  }
  SetDlgItemTextW(dialog, id::kVersionText, version.c_str());
  SetDlgItemTextW(dialog, id::kDriverName, c.driverName.c_str());
  const auto display = ini.Text("Copyright_Display");
  if (display && *display == "false") {
    SetDlgItemTextW(dialog, id::kCopyright, L" ");
    SetDlgItemTextW(dialog, id::kCopyrightMore, L" ");
  } else if (const auto copyright = ini.Text("Copyright")) {
    SetDlgItemTextW(dialog, id::kCopyright, Wide(*copyright).c_str());
  }
}

// The context is needed only while filling, so it is not kept in DWLP_USER. Any command closes the
// dialog, Esc included.
INT_PTR CALLBACK VersionProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    FillVersion(dialog, *reinterpret_cast<const UiContext*>(lParam));
    Centre(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool ShowPaperCutDialog(UiContext& c, HWND owner) {
  const auto setting = DriverIni().Text("StartEndPaperCut");
  // Cuts exclude each other only when the entry exists and is something other than "true": "false"
  // turns the check on, a missing entry leaves it off.
  CutDialog d{&c, setting && *setting != "true"};
  // The call returns only after the dialog has closed, so passing the address of a local is fine.
  // A dialog that can't be created yields false, just like Cancel.
  return DialogBoxParamW(c.resources, MAKEINTRESOURCEW(kPaperCutDialog), owner, PaperCutProc,
                         reinterpret_cast<LPARAM>(&d)) == IDOK;
}

void ShowVersionDialog(const UiContext& c, HWND owner) {
  DialogBoxParamW(c.resources, MAKEINTRESOURCEW(kVersionDialog), owner, VersionProc,
                  reinterpret_cast<LPARAM>(&c));
}

}  // namespace rz::ui::win32
