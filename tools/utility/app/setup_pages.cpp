// The five tab pages of the printer setup page: one drop-down list per setting.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "resource_ids.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// Fills five dialog pages from one row table and moves choices between their lists and
// u.settings.current. A list's index is the stored setting value, so the order of the choices
// matters. Each page enters itself in u.tabs while it is created, and the functions for callers
// pass over pages that are not there yet. FillPage builds the texts and must run before
// SelectPage, because an index can be selected only once its item exists. CollectPageChoices reads
// back the current tab alone, so a choice has to be collected before currentTab moves on or a
// refresh overwrites it.
constexpr UINT kRefreshNotice = WM_SETREDRAW;  // the pages' private refresh notice

// setting is the index into the settings record; label and combo are control ids on the tab's
// page.
struct SettingRow {
  int label;
  int combo;
  Setting setting;
  int key;  // CMBnn of the tab's language section
};

// The table is built on the first call and shared afterwards. tab is not checked here and must be
// 0 to 4.
const std::vector<SettingRow>& Rows(int tab) {
  static const std::vector<SettingRow> rows[5]{
      {{1200, 1230, kPowerOnNotice, 1}, {1201, 1231, kReceiveBuffer, 2}, {1202, 1232, kBusyCondition, 3},
       {1203, 1233, kReceiveError, 4}, {1204, 1234, kAutoLineFeed, 5}, {1205, 1235, kDsrReset, 6},
       {1206, 1236, kInitReset, 7}, {1207, 1237, kUsbSoftReset, 8}},
      {{1260, 1290, kCoverOpenError, 1}, {1261, 1291, kErrorRecovery, 2}, {1262, 1292, kBatchComIf, 3},
       {1263, 1293, kBatchOtherIf, 4}, {1264, 1294, kSerialNumberReply, 5}, {1265, 1295, kAsb, 6},
       {1266, 1296, kFontB, 7}},
      {{1320, 1350, kPaperWidth, 1}, {1321, 1351, kPrintSpeed, 2}, {1322, 1352, kPrintDensity, 3},
       {1323, 1353, kLanguageSpec, 4}},
      {{1380, 1410, kErrorAlert, 1}, {1382, 1411, kBuzzerPattern, 2}, {1383, 1412, kBuzzerRepetition, 3},
       {1384, 1413, kNvMemorySplit, 4}, {1385, 1414, kCutAtCoverClose, 5}, {1386, 1415, kPneDetect, 6},
       {1388, 1416, kPneLength, 7}},
      {{1440, 1470, kBaudRate, 1}, {1441, 1471, kLineFormat, 2}, {1442, 1472, kHandshake, 3},
       {1443, 1473, kUsbClass, 4}}};
  return rows[tab];
}

// Two decimal digits for text keys: 7 gives "07" and 12 gives "12". It holds for 0 to 99 only,
// since 100 would push the first character past '9'.
std::u16string Number2(int n) {
  return std::u16string{static_cast<char16_t>(u'0' + n / 10), static_cast<char16_t>(u'0' + n % 10)};
}

// The choice texts of a row, in index order.
std::vector<std::u16string> Choices(const Utility& u, int tab, const SettingRow& row) {
  const std::u16string_view section = kTabSections[tab];
  std::vector<std::u16string> choices;
  // Print speed takes at most 9 texts. The language row takes 3, which leaves its fourth choice to
  // the code below. 99 keeps item within the two digits of Number2.
  const size_t limit = row.setting == kPrintSpeed ? 9 : row.setting == kLanguageSpec ? 3 : 99;
  for (int item = 1; choices.size() < limit; ++item) {
    const std::u16string_view text = u.Text(section, u"CMB" + Number2(row.key) + u"ITEM" + Number2(item));
    // The first empty text ends the list, so a gap in the numbering also drops the items behind
    // it.
    if (text.empty()) break;
    choices.emplace_back(text);
  }
  // This choice comes from the variant in the settings file, not from the text section. With three
  // texts read before it, it gets index 3.
  if (row.setting == kLanguageSpec) {
    choices.emplace_back(u.ini.chineseVariant == 1 ? u"TraditionalChinese" : u"SimplifiedChinese");
  }
  return choices;
}

void ShowItem(HWND page, int id, bool show) { ShowWindow(GetDlgItem(page, id), show ? SW_SHOW : SW_HIDE); }

// The top edge in the page's client coordinates, which SetWindowPos expects for a child. The
// rectangle is mapped as two points.
int ItemTop(HWND page, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(page, id), &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

// Without the print buzzer the rows below its group move up into its place, once.
void MoveRowsUp(HWND page) {
  static const int below[] = {1384, 1413, 1385, 1414, 1386, 1415, IDC_PNE_GROUP, 1388, 1416,
                              IDC_PNE_SNS_LABEL, IDC_PNE_DIGITS, IDC_PNE_CM, IDC_PNE_SETTING};
  // FillPage can run again on the same page, and a second shift would push the rows up too far.
  // The window property remembers the move for as long as the page lives.
  if (GetPropW(page, L"RowsMoved")) return;
  SetPropW(page, L"RowsMoved", reinterpret_cast<HANDLE>(1));
  // Both distances are measured before the loop, which moves the very items they depend on.
  const int spacing = ItemTop(page, 1385) - ItemTop(page, 1384);
  // With 1380 at 10, 1384 at 100 and 1385 at 120, spacing is 20 and shift is 100 - 30 = 70. Row
  // 1384 then lands at 30, one row below 1380.
  const int shift = ItemTop(page, 1384) - (ItemTop(page, 1380) + spacing);
  for (int id : below) {
    HWND item = GetDlgItem(page, id);
    RECT r{};
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(item, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

void FillPage(Utility& u, int tab, HWND page) {
  const PrinterSettingsRecord defaults = DefaultSettings(u.ini.region, u.ini.xonXoff);
  const std::u16string_view section = kTabSections[tab];
  for (const SettingRow& row : Rows(tab)) {
    // Tab 1 with key 3 reads TAB02CMB03: the tab number in the key counts from 1.
    const std::u16string label = std::u16string(u.Text(section, u"TAB0" + std::u16string(1, u'1' + tab) + u"CMB" +
                                                                   Number2(row.key))) +
                                 std::u16string(u.texts.LabelSuffix(u.slot));
    SetDlgItemTextW(page, row.label, Wide(label).c_str());
    HWND combo = GetDlgItem(page, row.combo);
    // Emptying the list keeps a refill from appending to the old items. It also drops the
    // selection, so SelectPage has to follow.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int index = 0;
    for (const std::u16string& choice : Choices(u, tab, row)) {
      // The star marks the default for this region and XON/XOFF setting. index counts on for each
      // choice, whether it matches or not.
      const std::wstring text = Wide(choice) + (index++ == defaults[row.setting] ? L" *" : L"");
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  const SettingsOffer& offer = u.settings.offer;
  if (tab == 1) {
    // A row that is not offered is only hidden. Its list is still filled, selected and collected,
    // so the stored value survives.
    ShowItem(page, 1266, offer.fontB);
    ShowItem(page, 1296, offer.fontB);
  } else if (tab == 2) {
    ShowItem(page, 1323, offer.languageSpec);
    ShowItem(page, 1353, offer.languageSpec);
  } else if (tab == 3) {
    const std::pair<int, std::u16string_view> texts[] = {{IDC_BUZZER_GROUP, u"LABEL03"}, {IDC_PNE_GROUP, u"LABEL04"},
                                                         {IDC_PNE_SNS_LABEL, u"LABEL05"}, {IDC_SOUND_CHECK, u"BUTTUN07"},
                                                         {IDC_PNE_SETTING, u"BUTTUN08"}};
    for (const auto& [id, key] : texts) SetDlgItemTextW(page, id, Wide(u.Text(u"PrinterSetupDlg", key)).c_str());
    for (int id : {IDC_BUZZER_GROUP, 1382, 1383, 1411, 1412, IDC_SOUND_CHECK}) ShowItem(page, id, offer.printBuzzer);
    if (!offer.printBuzzer) MoveRowsUp(page);
    // These controls are hidden whatever the offer says. The edit still holds its digits, and
    // CollectPneDigits reads them back from there.
    for (int id : {IDC_PNE_GROUP, 1388, 1416, IDC_PNE_SNS_LABEL, IDC_PNE_DIGITS, IDC_PNE_CM, IDC_PNE_SETTING}) {
      ShowItem(page, id, false);
    }
    SendDlgItemMessageW(page, IDC_PNE_DIGITS, EM_LIMITTEXT, 3, 0);
    const PrinterSettingsRecord& s = u.settings.current;
    // Digits 1, 2, 5 show as 125. Leading zeros are lost here (0, 0, 5 shows as 5), and
    // CollectPneDigits pads them again.
    SetDlgItemInt(page, IDC_PNE_DIGITS, s[kPneHundreds] * 100 + s[kPneTens] * 10 + s[kPneUnits], FALSE);
  }
}

void SelectPage(Utility& u, int tab, HWND page) {
  const PrinterSettingsRecord& s = u.settings.current;
  // A value beyond the last item leaves the list without a selection. The collecting code then
  // skips that row and keeps the stored value.
  for (const SettingRow& row : Rows(tab)) SendDlgItemMessageW(page, row.combo, CB_SETCURSEL, s[row.setting], 0);
  if (tab == 1) {
    // The error recovery row can be seen but not changed.
    EnableWindow(GetDlgItem(page, 1261), FALSE);
    EnableWindow(GetDlgItem(page, 1291), FALSE);
  } else if (tab == 3) {
    // Repetition index 0 turns the sound check button off.
    EnableWindow(GetDlgItem(page, IDC_SOUND_CHECK), s[kBuzzerRepetition] != 0);
    EnableWindow(GetDlgItem(page, 1380), TRUE);
    EnableWindow(GetDlgItem(page, 1410), TRUE);
  }
}

// 26-28 from the edit: "d" gives 0, 0, d; "dd" gives 0, d, d.
void CollectPneDigits(Utility& u, HWND page) {
  wchar_t text[8] = {};
  GetDlgItemTextW(page, IDC_PNE_DIGITS, text, 8);
  std::wstring digits;
  for (const wchar_t* c = text; *c && digits.size() < 3; ++c) {
    // Other characters are skipped, not refused: "1a2" counts as 12.
    if (*c >= L'0' && *c <= L'9') digits += *c;
  }
  // Without a digit in the edit the three stored values stay as they were.
  if (digits.empty()) return;
  digits.insert(0, 3 - digits.size(), L'0');
  u.settings.current[kPneHundreds] = static_cast<uint8_t>(digits[0] - L'0');
  u.settings.current[kPneTens] = static_cast<uint8_t>(digits[1] - L'0');
  u.settings.current[kPneUnits] = static_cast<uint8_t>(digits[2] - L'0');
}

// Stores the two buzzer choices, sends the check and shows a nonzero result only after the busy
// state has ended. There is no early return between EnterBusy and LeaveBusy, so they stay paired.
void SoundCheck(Utility& u, HWND page) {
  WaitCursor();
  u.busy.EnterBusy(u.mainWindow);
  u.pacer.PumpMessages();
  for (Setting n : {kBuzzerPattern, kBuzzerRepetition}) {
    const int selected = static_cast<int>(SendDlgItemMessageW(page, n == kBuzzerPattern ? 1411 : 1412, CB_GETCURSEL, 0, 0));
    if (selected >= 0) u.settings.current[n] = static_cast<uint8_t>(selected);
  }
  int result = u.exchanges->SendBuzzerCheck();
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  if (u.selection.kind == PortKind::Win && printer && printer->portClass == kClassLan) {
    // A Windows printer on a LAN port is also queried directly. The port kind is switched for that
    // alone, and both branches below reach the line that sets it back.
    u.ports->SetKind(PortKind::Lan);
    // The part before the colon is the host: "name:1" gives "name". Without a colon, find returns
    // npos and the whole name is used.
    const PortHandle port = u.ports->OpenPrinterPort(printer->portName.substr(0, printer->portName.find(L':')));
    if (port == kNoPort) {
      // This replaces the result of the buzzer check, so the warning reports the port.
      result = kPortNotOpen;
    } else {
      u.ports->QueryPrinter(0, port);
      u.ports->ClosePrinterPort(port);
    }
    u.ports->SetKind(PortKind::Win);
  }
  u.busy.LeaveBusy(u.mainWindow);
  ArrowCursor();
  if (result != 0) u.Show(kWarningStyle, L"", result, u.mainWindow);
}

INT_PTR CALLBACK TabPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  // Until WM_INITDIALOG has stored the tab this reads 0, which is why that case works with lParam
  // instead.
  const int tab = static_cast<int>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      u.tabs[lParam] = page;
      SetUiFont(page, u.uiFont);
      for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SetUiFont(child, u.uiFont);
      }
      FillPage(u, static_cast<int>(lParam), page);
      SelectPage(u, static_cast<int>(lParam), page);
      // EnableInterfacePage does nothing before page 4 exists, so the page catches up on its state
      // here. u.tabs must already be set.
      if (lParam == 4 && IsWindowEnabled(GetDlgItem(page, 1470)) != InterfacePageAvailable(u)) {
        EnableInterfacePage(u, InterfacePageAvailable(u));
      }
      InvalidateRect(page, nullptr, TRUE);
      return TRUE;
    }
    case kRefreshNotice:
      // Only the selections are renewed, not the texts. Returning TRUE also holds back the default
      // WM_SETREDRAW handling, which would switch drawing off for wParam 0.
      SelectPage(u, tab, page);
      InvalidateRect(page, nullptr, TRUE);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (code == CBN_KILLFOCUS) u.savedFocus = GetDlgItem(page, id);
      if (tab == 3 && id == 1412 && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
        const int selected = static_cast<int>(SendDlgItemMessageW(page, 1412, CB_GETCURSEL, 0, 0));
        // Stored at once instead of at the next collection, so the sound check button follows the
        // list.
        if (selected >= 0) u.settings.current[kBuzzerRepetition] = static_cast<uint8_t>(selected);
        EnableWindow(GetDlgItem(page, IDC_SOUND_CHECK), u.settings.current[kBuzzerRepetition] != 0);
      }
      if (tab == 3 && id == IDC_SOUND_CHECK && code == BN_CLICKED) SoundCheck(u, page);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

HWND CreateTabPage(Utility& u, HWND setup, int tab) {
  // The five dialog ids must be consecutive. WM_INITDIALOG runs inside this call, so the page is
  // filled and listed in u.tabs when it returns.
  return CreateDialogParamW(u.instance, MAKEINTRESOURCEW(IDD_TAB_SWITCH1 + tab), setup, TabPageProc, tab);
}

// Rebuilds the texts as well, which the refresh notice does not do; needed when language, defaults
// or the offer change.
void FillAndSelectPages(Utility& u) {
  for (int tab = 0; tab < 5; ++tab) {
    if (!u.tabs[tab]) continue;
    FillPage(u, tab, u.tabs[tab]);
    SelectPage(u, tab, u.tabs[tab]);
  }
}

void CollectPageChoices(Utility& u) {
  if (u.currentTab < 0 || u.currentTab > 4 || !u.tabs[u.currentTab]) return;
  HWND page = u.tabs[u.currentTab];
  for (const SettingRow& row : Rows(u.currentTab)) {
    const int selected = static_cast<int>(SendDlgItemMessageW(page, row.combo, CB_GETCURSEL, 0, 0));
    // A list without a selection returns -1, which must not reach the unsigned byte.
    if (selected >= 0) u.settings.current[row.setting] = static_cast<uint8_t>(selected);
  }
  if (u.currentTab == 3) CollectPneDigits(u, page);
}

void RefreshCurrentPage(Utility& u) {
  if (u.currentTab >= 0 && u.currentTab <= 4 && u.tabs[u.currentTab]) SendMessageW(u.tabs[u.currentTab], kRefreshNotice, 0, 0);
}

void RefreshAllPages(Utility& u) {
  for (HWND page : u.tabs) {
    if (page) SendMessageW(page, kRefreshNotice, 0, 0);
  }
}

// Switches labels and lists together, so the page looks as it behaves.
void EnableInterfacePage(Utility& u, bool enable) {
  if (!u.tabs[4]) return;
  for (const SettingRow& row : Rows(4)) {
    EnableWindow(GetDlgItem(u.tabs[4], row.label), enable);
    EnableWindow(GetDlgItem(u.tabs[4], row.combo), enable);
  }
}

}  // namespace rz::utility
