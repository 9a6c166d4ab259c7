// Port settings dialog 112: the port kind and printer, checked on OK.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "discovery.h"
#include "list_sort_marks.h"
#include "logo_list.h"
#include "logo_page_ids.h"
#include "logo_page.h"
#include "resource_ids.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// Lets the user pick how the utility reaches the printer, and keeps the pick only once a
// connection check returns 0. Controls write straight into u.selection while the dialog is open,
// but baud, format and flow wait in g_port.values until OK. InitPortDialog must run first: it
// fills g_port, whose dialog handle the helpers use and whose kept snapshot Cancel copies back.
// ChooseKind swaps the visible controls when the kind changes, ConfirmPort ends the dialog after a
// good check, and ShowPrinterAndPort carries the outcome to the main, setup, test and logo pages.
constexpr UINT kCancelQuestionStyle = MB_OKCANCEL | MB_ICONWARNING;
constexpr UINT kDeleteQuestionStyle = MB_OKCANCEL | MB_ICONINFORMATION;

// What Cancel puts back.
struct KeptChoice {
  PortKind kind = PortKind::None;
  // InitPortDialog fills this struct with a positional brace list, so the field order must match
  // it. eligible is a position in selection.eligible, not an index into selection.windows, and
  // slot is the language slot.
  int com = 0, lpt = 0, usb = 0, eligible = 0, lan = 0, slot = 0;
  SerialSettings serial;
  std::vector<LanPrinterRecord> lanList;
};

struct PortDialogState {
  HWND dialog = nullptr;
  KeptChoice kept;
  // ComboChanged edits this copy; u.serial changes only when ConfirmPort calls TakeSerialValues
  // for a COM port.
  SerialSettings values;  // the dialog's baud, format and flow
  // False while the LAN list is rebuilt, so that notices caused by removing and inserting rows
  // don't overwrite lanIndex.
  bool reactToList = true;
  // Direction for the next column click, 0 or 1. Both columns share it, so changing column carries
  // on the alternation.
  int sortDirection = 0;
  // Also serves as the sign that the LAN list already has its style and marks.
  HIMAGELIST sortMarks = nullptr;
};
PortDialogState g_port;

int RadioOf(PortKind kind) {
  switch (kind) {
    case PortKind::Com: return IDC_KIND_COM;
    case PortKind::Usb: return IDC_KIND_USB;
    case PortKind::Lpt: return IDC_KIND_LPT;
    case PortKind::Lan: return IDC_KIND_LAN;
    // None lands here too, which agrees with InitPortDialog opening on Win when no kind was set.
    default: return IDC_KIND_WIN;
  }
}

int ComboOf(PortKind kind) {
  switch (kind) {
    case PortKind::Com: return IDC_COM_COMBO;
    case PortKind::Usb: return IDC_USB_COMBO;
    case PortKind::Lpt: return IDC_LPT_COMBO;
    case PortKind::Win: return IDC_WIN_COMBO;
    // 0 means the kind has no combo: LAN uses the list instead. ChooseKind tests for 0 before it
    // shows or hides anything.
    default: return 0;
  }
}

HWND Item(int id) { return GetDlgItem(g_port.dialog, id); }
void Show(int id, bool show) { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
void Enable(int id, bool enable) { EnableWindow(Item(id), enable); }

void SetText(int id, std::u16string_view key) {
  SetDlgItemTextW(g_port.dialog, id, Wide(App().Text(u"PortSetDlg", key)).c_str());
}

// Replaces the whole content. CB_SETCURSEL sends no CBN_SELCHANGE, so filling a combo doesn't run
// ComboChanged, and an index past the last item leaves nothing selected.
void FillCombo(int id, const std::vector<std::wstring>& items, int selected) {
  SendDlgItemMessageW(g_port.dialog, id, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : items) {
    SendDlgItemMessageW(g_port.dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendDlgItemMessageW(g_port.dialog, id, CB_SETCURSEL, selected, 0);
}

int ComboSelection(int id) { return static_cast<int>(SendDlgItemMessageW(g_port.dialog, id, CB_GETCURSEL, 0, 0)); }

void SetPortDialogTexts(Utility& u) {
  SetWindowTextW(g_port.dialog, Wide(u.Text(u"MainDlg", u"LABEL01")).c_str());
  const std::pair<int, std::u16string_view> texts[] = {
      {IDC_INSTRUCTION, u"LABEL02"},  {IDC_LANGUAGE_LABEL, u"LABEL03"}, {IDC_MODEL_LABEL, u"LABEL04"},
      {IDC_PORT_GROUP, u"LABEL05"},   {IDC_SETTING_GROUP, u"LABEL06"},  {IDC_BAUD_LABEL, u"LABEL11"},
      {IDC_FORMAT_LABEL, u"LABEL12"}, {IDC_PROTOCOL_LABEL, u"LABEL13"}, {IDC_IP_LABEL, u"LABEL14"},
      {IDC_LAN_LIST_LABEL, u"LABEL15"}, {IDC_LAN_NOTE, u"LABEL16"},   {IDC_KIND_USB, u"BUTTUN01"},
      {IDC_KIND_COM, u"BUTTUN02"},    {IDC_KIND_LPT, u"BUTTUN03"},      {IDC_KIND_LAN, u"BUTTUN04"},
      {IDC_KIND_WIN, u"BUTTUN05"},    {IDC_USB_REFRESH, u"BUTTUN06"},   {IDC_LAN_ADD, u"BUTTUN07"},
      {IDC_LAN_SEARCH, u"BUTTUN08"},  {IDC_LAN_DELETE, u"BUTTUN09"},    {IDC_PORT_OK, u"BUTTUN10"},
      {IDC_PORT_CANCEL, u"BUTTUN11"}};
  for (const auto& [id, key] : texts) SetText(id, key);
  // A language change calls this without going through ChooseKind, so the two texts that depend on
  // the kind must be chosen here as well.
  const bool win = u.selection.kind == PortKind::Win;
  SetText(IDC_PORT_NAME_LABEL, win ? u"LABEL08" : u"LABEL07");
  SetText(IDC_USB_NOTE, win ? u"LABEL10" : u"LABEL09");
  HWND list = Item(IDC_LAN_LIST);
  // Skipped on later language changes, which would otherwise attach another image list to the same
  // control.
  if (!g_port.sortMarks) {
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    g_port.sortMarks = AttachSortMarks(u.instance, list);
  }
  const std::u16string_view columns[] = {u"LIST01", u"LIST02"};
  const int widths[] = {100, 130};
  for (int c = 0; c < 2; ++c) {
    std::wstring title = Wide(u.Text(u"PortSetDlg", columns[c]));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = widths[c];
    column.pszText = title.data();
    // Setting a column fails while it doesn't exist, so the first call inserts it and later calls
    // retitle it. The mask includes the width, so a language change also puts the widths back to
    // 100 and 130.
    if (!SendMessageW(list, LVM_SETCOLUMNW, c, reinterpret_cast<LPARAM>(&column))) {
      SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
  }
}

// Insertion can carry only the first column, so the MAC always follows as subitem 1.
// LVM_INSERTITEMW takes the row from item.iItem and needs wParam 0, while LVM_SETITEMTEXTW takes
// the row from wParam.
void WriteLanRow(HWND list, int row, const LanPrinterRecord& printer, bool insert) {
  std::wstring address = Wide(printer.address), mac = Wide(printer.mac);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = address.data();
  SendMessageW(list, insert ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, insert ? 0 : row, reinterpret_cast<LPARAM>(&item));
  item.iSubItem = 1;
  item.pszText = mac.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

// A click on a column sorts the LAN list by it and flips the direction.
void SortLanList(Utility& u, int column) {
  HWND list = Item(IDC_LAN_LIST);
  const long count = static_cast<long>(u.selection.lan.size());
  if (count == 0) return;
  // The records are sorted and the rows rewritten from them, which keeps row numbers equal to
  // vector indexes. ListNotice and DeleteLanPrinters rely on that.
  SortListItems(u.selection.lan, 0, count - 1, LanRecordGreater{column}, g_port.sortDirection);
  for (long row = 0; row < count; ++row) WriteLanRow(list, static_cast<int>(row), u.selection.lan[row], false);
  // Marked before the flip, so that the mark shows the direction just used.
  MarkSortedColumn(list, column, g_port.sortDirection);
  g_port.sortDirection = g_port.sortDirection == 0 ? 1 : 0;
}

// Rebuilds the rows from selection.lan and leaves one selected. position counts from 1, so callers
// can pass the list size to mean the last row.
void FillLanPrinterList(Utility& u, int position) {
  HWND list = Item(IDC_LAN_LIST);
  const bool react = g_port.reactToList;
  g_port.reactToList = false;
  ListView_DeleteAllItems(list);
  for (size_t i = 0; i < u.selection.lan.size(); ++i) WriteLanRow(list, static_cast<int>(i), u.selection.lan[i], true);
  // Puts back the earlier value instead of true, because SearchLan calls this with notices already
  // off and wants them to stay off.
  g_port.reactToList = react;
  const bool any = !u.selection.lan.empty();
  EnableWindow(list, any);
  Enable(IDC_LAN_DELETE, any);
  // Judges OK by the LAN list alone. InitPortDialog therefore runs ChooseKind afterwards, which
  // decides OK again for the kind in use.
  Enable(IDC_PORT_OK, any);
  if (!any) {
    SetFocus(Item(IDC_PORT_CANCEL));
    return;
  }
  // With 3 printers, position 3 gives row 2, position 5 is cut to row 2, and position 0 is raised
  // to row 0. The early return above keeps the upper bound from becoming -1.
  const int row = std::clamp(position - 1, 0, static_cast<int>(u.selection.lan.size()) - 1);
  // Item -1 addresses all rows, so any earlier selection is cleared before the new one is set.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, row, FALSE);
  // Stored directly because the selection notice is ignored while reactToList is false, as it is
  // during SearchLan.
  u.selection.lanIndex = row;
  SetFocus(list);
}

void FillUsbPrinterChoices(Utility& u) {
  const int result = BuildUsbPrinterList(u);
  // After a failed scan, or with a single record, the old index has no meaning, so the first entry
  // is taken.
  if (result != 0 || u.selection.usb.size() == 1) u.selection.usbIndex = 0;
  std::vector<std::wstring> items;
  for (const UsbPrinterRecord& r : u.selection.usb) items.push_back(r.displayText);
  FillCombo(IDC_USB_COMBO, items, u.selection.usbIndex);
  // ChangeLanguage and ConfirmPort call this for other kinds too, and then OK must not depend on
  // the USB list. The NoneText entry stands for no printer, so OK goes off while it is selected.
  if (u.selection.kind == PortKind::Usb) {
    Enable(IDC_PORT_OK, u.selection.usb[u.selection.usbIndex].displayText != u.NoneText());
  }
}

void FillWindowsPrinterChoices(Utility& u) {
  const WindowsPrinterRecord* selected = u.selection.SelectedWindowsPrinter();
  // The name is copied before the list is rebuilt, since a printer may sit at another index
  // afterwards and only its name can find it again.
  const std::wstring remembered = selected ? selected->printerName : std::wstring();
  int record = 0;
  if (BuildWindowsPrinterList(u) == 0) {
    for (size_t i = 0; i < u.selection.windows.size(); ++i) {
      // The comparison ignores case. The loop doesn't stop at a match, so the last of several
      // equal names would win; with no match record stays 0.
      if (_wcsicmp(u.selection.windows[i].printerName.c_str(), remembered.c_str()) == 0) record = static_cast<int>(i);
    }
  }
  BuildEligibleList(u);
  const auto at = std::find(u.selection.eligible.begin(), u.selection.eligible.end(), record);
  // eligible holds indexes into windows, and the combo shows them in that order. If eligible is
  // {1, 3} and record is 3, the position is 1; if record is 0, it isn't found and the position
  // falls back to 0.
  u.selection.eligiblePosition = at == u.selection.eligible.end() ? 0 : static_cast<int>(at - u.selection.eligible.begin());
  std::vector<std::wstring> items;
  for (int index : u.selection.eligible) items.push_back(u.selection.windows[index].printerName);
  const bool none = items.empty();
  // The placeholder goes into the combo only. selection.eligible stays empty, which is what
  // ChooseKind, ComboChanged and ChangeLanguage test for.
  if (none) items.push_back(u.NoneText());
  FillCombo(IDC_WIN_COMBO, items, u.selection.eligiblePosition);
  Enable(IDC_PORT_OK, !none);
}

void UpdateInterfacePage(Utility& u) { EnableInterfacePage(u, InterfacePageAvailable(u)); }

// Hides the combo of the previous kind, shows that of the new one and refills its list where
// needed. It may be called with the current kind, as the model combo does.
void ChooseKind(Utility& u, PortKind kind) {
  const PortKind previous = u.selection.kind;
  if (int combo = ComboOf(previous)) Show(combo, false);
  u.selection.kind = kind;
  const bool lan = kind == PortKind::Lan, com = kind == PortKind::Com, usb = kind == PortKind::Usb;
  const bool win = kind == PortKind::Win;
  Show(IDC_PORT_NAME_LABEL, !lan);
  if (int combo = ComboOf(kind)) Show(combo, true);
  // OK starts enabled, and the steps below switch it off where the kind has no usable printer.
  // Moving this line down would undo their decisions.
  Enable(IDC_PORT_OK, true);
  if (usb) FillUsbPrinterChoices(u);
  // The Windows list is rebuilt only on arrival from another kind, so choosing Win again keeps the
  // list and its position.
  if (win && previous != PortKind::Win) FillWindowsPrinterChoices(u);
  SetText(IDC_PORT_NAME_LABEL, win ? u"LABEL08" : u"LABEL07");
  SetText(IDC_USB_NOTE, win ? u"LABEL10" : u"LABEL09");
  Show(IDC_USB_NOTE, usb || win);
  Show(IDC_USB_REFRESH, usb);
  // Needed when Win is chosen again: the refill above is skipped then, yet OK has just been
  // enabled.
  if (win && u.selection.eligible.empty()) Enable(IDC_PORT_OK, false);
  if (lan) {
    const bool any = !u.selection.lan.empty();
    Enable(IDC_PORT_OK, any);
    Enable(IDC_LAN_DELETE, any);
  }
  for (int id : {IDC_BAUD_LABEL, IDC_BAUD_COMBO, IDC_FORMAT_LABEL, IDC_FORMAT_COMBO, IDC_PROTOCOL_LABEL,
                 IDC_PROTOCOL_COMBO}) {
    Show(id, com);
  }
  for (int id : {IDC_IP_LABEL, IDC_IP_ADDRESS, IDC_LAN_ADD, IDC_LAN_SEARCH, IDC_LAN_LIST, IDC_LAN_LIST_LABEL,
                 IDC_LAN_NOTE, IDC_LAN_DELETE}) {
    Show(id, lan);
  }
  // Comes last because availability depends on the new kind and, for Win, on the printer the
  // refill selected.
  UpdateInterfacePage(u);
}

void InitPortDialog(Utility& u, HWND dialog) {
  // Drops what an earlier opening left behind. With sortMarks null again, the new list control
  // gets its own style and marks.
  g_port = PortDialogState{};
  g_port.dialog = dialog;
  SetUiFont(dialog, u.uiFont);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) SetUiFont(child, u.uiFont);
  const PortSelection& s = u.selection;
  // Taken before the kind is changed below, so Cancel can go back to None as well.
  g_port.kept = {s.kind, s.comIndex, s.lptIndex, s.usbIndex, s.eligiblePosition, s.lanIndex, u.slot, u.serial, s.lan};
  g_port.values = u.serial;
  const PortKind kind = s.kind == PortKind::None ? PortKind::Win : s.kind;
  // Set before the texts are written, since SetPortDialogTexts picks two labels by the kind.
  u.selection.kind = kind;
  Enable(IDC_KIND_LPT, false);  // the model has no parallel port
  Enable(IDC_KIND_LAN, false);  // LAN is reached only through an INI file naming it
  Show(IDC_LANGUAGE_LABEL, u.languageFound);
  Show(IDC_LANGUAGE_COMBO, u.languageFound);
  SetPortDialogTexts(u);
  std::vector<std::wstring> languages;
  for (int i = 0; i < u.texts.SlotCount(); ++i) languages.push_back(Wide(u.texts.Slot(i).name));
  FillCombo(IDC_LANGUAGE_COMBO, languages, u.slot);
  FillCombo(IDC_MODEL_COMBO, {Wide(kModelPrinterName)}, 0);
  FillCombo(IDC_COM_COMBO, {L"COM1", L"COM2", L"COM3", L"COM4"}, s.comIndex);
  FillCombo(IDC_LPT_COMBO, {L"LPT1", L"LPT2", L"LPT3", L"LPT4"}, s.lptIndex);
  std::vector<std::wstring> items;
  for (const BaudEntry& e : kBaudTable) items.push_back(Wide(e.display));
  FillCombo(IDC_BAUD_COMBO, items, u.serial.baudIndex);
  items.clear();
  for (const FormatEntry& e : kFormatTable) items.push_back(Wide(e.display));
  FillCombo(IDC_FORMAT_COMBO, items, u.serial.formatIndex);
  items.clear();
  for (const FlowEntry& e : kFlowTable) items.push_back(Wide(e.display));
  FillCombo(IDC_PROTOCOL_COMBO, items, u.serial.flow);
  // lanIndex counts from 0 and the position from 1, hence the + 1.
  FillLanPrinterList(u, s.lanIndex + 1);
  // ChooseKind hides only the previous kind's combo, so all four must start hidden.
  for (PortKind k : {PortKind::Com, PortKind::Usb, PortKind::Lpt, PortKind::Win}) Show(ComboOf(k), false);
  // With None as the previous kind, ChooseKind sees a change even when the kind is Win, and so
  // fills the Windows list.
  u.selection.kind = PortKind::None;
  ChooseKind(u, kind);
  CheckRadioButton(dialog, IDC_KIND_COM, IDC_KIND_LAN, RadioOf(kind));
  SetFocus(Item(RadioOf(kind)));
  SendDlgItemMessageW(dialog, IDC_PORT_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
  // Without the Close command the title bar can't dismiss the dialog; the ways out are the OK and
  // Cancel commands.
  DeleteMenu(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  SetClassLongPtrW(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconW(u.instance, MAKEINTRESOURCEW(IDI_UTILITY))));
  RECT r{};
  GetWindowRect(dialog, &r);
  // Centres the dialog on the primary screen: a 600 wide dialog on a 1920 wide screen gets its
  // left edge at (1920 - 600) / 2 = 660.
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int Warn(Utility& u, int32_t code) { return u.Show(kWarningStyle, L"", code, g_port.dialog); }

void AddLanPrinter(Utility& u) {
  DWORD packed = 0;
  SendDlgItemMessageW(g_port.dialog, IDC_IP_ADDRESS, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&packed));
  wchar_t text[32];
  // The control packs its four fields into one DWORD, the first in the high byte. Four fields of
  // three digits and three dots make 15 characters, which fits the buffer.
  swprintf(text, 32, L"%lu.%lu.%lu.%lu", FIRST_IPADDRESS(packed), SECOND_IPADDRESS(packed), THIRD_IPADDRESS(packed),
           FOURTH_IPADDRESS(packed));
  const std::u16string address = U16(text);
  // Runs before the network exchange, so a refused address costs no waiting. A nonzero result is
  // the message code to show.
  if (const int check = CheckNewLanAddress(address, u.selection.lan)) {
    Warn(u, check);
    return;
  }
  WaitCursor();
  // Both outcomes below must reach LeaveBusy, so don't return early between the two calls.
  u.busy.EnterBusy(u.mainWindow);
  const int result = u.exchanges->CheckPrinterModel(text, kModelAnswerName);
  if (result == 0) {
    // Only the address is known at this point; the other two fields stay empty.
    u.selection.lan.push_back({address, u"", u""});
    // The new size is also the 1-based position of the record just added, so the new printer
    // becomes the selected row.
    FillLanPrinterList(u, static_cast<int>(u.selection.lan.size()));
    Enable(IDC_PORT_OK, true);
  } else {
    Warn(u, result);
    Enable(IDC_PORT_OK, false);
  }
  u.busy.LeaveBusy(u.mainWindow);
  ArrowCursor();
}

void SearchLan(Utility& u) {
  g_port.reactToList = false;
  WaitCursor();
  // Results are gathered apart from selection.lan, so a failed search leaves the user's list as it
  // was.
  std::vector<LanPrinterRecord> found;
  const int result = UnderProgressWindow(u, L"Searching for connected printers...\n\nPlease wait a moment.",
                                         [&] { return SearchLanPrinters(u.kw, found); });
  ArrowCursor();
  BringMainForward(u);
  if (result != 0) {
    u.Show(kNoticeStyle, L"", result, g_port.dialog);
  } else {
    bool full = false;
    for (const LanPrinterRecord& printer : found) {
      // Printers are matched by address alone, and one already listed keeps its existing record.
      const bool listed = std::any_of(u.selection.lan.begin(), u.selection.lan.end(),
                                      [&](const LanPrinterRecord& r) { return r.address == printer.address; });
      if (listed) continue;
      // Tested after the duplicate check, so a full list brings the warning only when a new
      // printer really has to be left out.
      if (u.selection.lan.size() >= kMaxLanPrinters) {
        full = true;
        break;
      }
      u.selection.lan.push_back(printer);
    }
    if (full) Warn(u, -27);
    FillLanPrinterList(u, static_cast<int>(u.selection.lan.size()));
  }
  // FillLanPrinterList moves the focus to the list or to Cancel, so it is brought back to the
  // button that was pressed.
  SetFocus(Item(IDC_LAN_SEARCH));
  g_port.reactToList = true;
}

void DeleteLanPrinters(Utility& u) {
  HWND list = Item(IDC_LAN_LIST);
  std::vector<int> rows;
  // All selected rows are collected first. The control isn't touched until the refill at the end,
  // so these numbers refer to the list as it was before any deletion.
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0; row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  const size_t before = u.selection.lan.size();
  int firstDeleted = -1, removed = 0;
  for (int row : rows) {
    // Each erased record moves the later ones down by one. With rows 1 and 3 selected, deleting
    // row 1 makes row 3 index 2; if the user declines row 1, it stays index 3.
    const int index = row - removed;
    if (index < 0 || index >= static_cast<int>(u.selection.lan.size())) continue;
    const LanPrinterRecord& printer = u.selection.lan[index];
    const std::u16string question = FormatText(
        u"The following printer will be deleted from the [Printer List].\nOK to proceed?\n\n\xFF65IP Address:\t%s\n"
        u"\xFF65MAC Address:\t%s",
        {printer.address, printer.mac});
    // Declining keeps this printer and goes on to ask about the next one.
    if (u.Show(kDeleteQuestionStyle, Wide(question), 0, g_port.dialog) != IDOK) continue;
    u.selection.lan.erase(u.selection.lan.begin() + index);
    if (firstDeleted < 0) firstDeleted = index;
    ++removed;
  }
  if (u.selection.lan.size() == before) return;
  const int count = static_cast<int>(u.selection.lan.size());
  // Selects the record that moved into the first gap, or the last one if there is none. Deleting
  // index 1 of 5 gives position 2, row 1; deleting index 4 of 5 gives position 4, row 3.
  FillLanPrinterList(u, firstDeleted < count ? firstDeleted + 1 : count);
}

// Takes effect at once on the whole utility, not just this dialog, which is why CancelPort calls
// it again with the kept slot.
void ChangeLanguage(Utility& u, int slot) {
  if (slot < 0 || slot == u.slot) return;
  u.slot = slot;
  // Read after the slot is switched, so that the text is in the new language.
  const std::wstring none = u.NoneText();
  SetPortDialogTexts(u);
  // A lone record with the same text as path and display is the placeholder for no printer. It is
  // rewritten because other code recognises it by comparing with NoneText, which has just changed.
  if (u.selection.usb.size() == 1 && u.selection.usb[0].devicePath == u.selection.usb[0].displayText) {
    u.selection.usb[0] = {none, none, none};
  }
  FillUsbPrinterChoices(u);
  if (u.selection.eligible.empty()) FillCombo(IDC_WIN_COMBO, {none}, 0);
  const PortKind now = u.selection.kind;
  // The main page should go on showing the port in force, not a kind that hasn't been confirmed.
  // The dialog's own kind is put back right after.
  u.selection.kind = g_port.kept.kind;
  ShowPrinterAndPort(u);
  u.selection.kind = now;
  ApplyMainPageTexts(u);
  SetPrinterSetupTexts(u, false);
  FillAndSelectPages(u);
  if (u.logoPage) SetLogoPageTexts(u.logoPage);
  SetTestPageTexts(u);
}

void ComboChanged(Utility& u, int id) {
  const int selected = ComboSelection(id);
  // CB_GETCURSEL gives -1 when nothing is selected, which must not reach the index fields.
  if (selected < 0) return;
  switch (id) {
    case IDC_COM_COMBO: u.selection.comIndex = selected; break;
    case IDC_LPT_COMBO: u.selection.lptIndex = selected; break;
    case IDC_USB_COMBO:
      u.selection.usbIndex = selected;
      Enable(IDC_PORT_OK, u.selection.usb[selected].displayText != u.NoneText());
      break;
    case IDC_WIN_COMBO:
      // When no printer is eligible the combo holds just the placeholder, which has no position to
      // store.
      if (!u.selection.eligible.empty()) u.selection.eligiblePosition = selected;
      UpdateInterfacePage(u);
      break;
    case IDC_BAUD_COMBO: g_port.values.baudIndex = static_cast<uint16_t>(selected); Enable(IDC_PORT_OK, true); break;
    case IDC_FORMAT_COMBO: g_port.values.formatIndex = static_cast<uint16_t>(selected); Enable(IDC_PORT_OK, true); break;
    case IDC_PROTOCOL_COMBO: g_port.values.flow = static_cast<uint16_t>(selected); Enable(IDC_PORT_OK, true); break;
    case IDC_LANGUAGE_COMBO: ChangeLanguage(u, selected); break;
    case IDC_MODEL_COMBO: ChooseKind(u, u.selection.kind); break;
    default: break;
  }
}

void TakeSerialValues(Utility& u) {
  SerialSettings next = g_port.values;
  // The remainder keeps the lookup inside the table. Data bits and parity are derived from the
  // entry here, so they can't disagree with the chosen format.
  const FormatEntry& format = kFormatTable[next.formatIndex % kFormatTable.size()];
  next.dataBits = format.dataBitsValue;
  next.parity = format.parityValue;
  u.serial = next;
}

bool WindowsPrinterOnCom(const Utility& u) {
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  return u.selection.kind == PortKind::Win && printer && printer->portClass == kClassCom;
}

void EndWork(Utility& u) {
  ArrowCursor();
  BringMainForward(u);
}

void ConfirmPort(Utility& u) {
  WaitCursor();
  // Must come before the check, so that u.serial already holds the new values when
  // CheckPrinterConnection runs.
  if (u.selection.kind == PortKind::Com) TakeSerialValues(u);
  // Printers may have come or gone while the dialog was open, so both lists are rebuilt before the
  // choice is checked.
  FillWindowsPrinterChoices(u);
  FillUsbPrinterChoices(u);
  const int result = UnderProgressWindow(u, L"Verifying connection with the printer...\n\nPlease wait a moment.",
                                         [&] { return CheckPrinterConnection(u); });
  if (result != 0) {
    EndWork(u);
    switch (result) {
      // These codes are shown as they are. One not listed in either group is reported as -5, so a
      // result of -7 would show the -5 message.
      case -35: case -34: case -33: case -32: case -10: Warn(u, result); break;
      case -23: case -14: case -8:
        Warn(u, result);
        if (u.selection.kind == PortKind::Win) FillWindowsPrinterChoices(u);
        break;
      default: Warn(u, -5); break;
    }
    // The dialog stays open after a failed check, so the user can choose again or cancel.
    return;
  }
  const KeptChoice& k = g_port.kept;
  const PortSelection& s = u.selection;
  const bool portSame = s.kind == k.kind && s.eligiblePosition == k.eligible && s.lanIndex == k.lan;
  const bool serialSame = u.serial.baudIndex == k.serial.baudIndex && u.serial.formatIndex == k.serial.formatIndex &&
                          u.serial.flow == k.serial.flow;
  LogoPageFlags* logo = LogoPageFlagsOf(u.logoPage);
  // Another port can mean another printer, so what the logo page knew about the registered size no
  // longer holds.
  if (!portSame && logo) logo->registeredSizeKnown = false;
  if (!serialSame) {
    // The COM defaults matter when the port is a COM port, whether chosen directly or used by the
    // selected Windows printer.
    if (s.kind == PortKind::Com || WindowsPrinterOnCom(u)) u.ports->WriteComPortDefaults();
    if (logo) logo->registeredSizeKnown = false;
  }
  u.needPortDialog = false;
  // Set before ShowPrinterAndPort, which enables the printer buttons according to this flag.
  u.connected = true;
  SaveUtilityState(u);
  u.pacer.PumpMessages();
  ShowPrinterAndPort(u);
  const WindowsPrinterRecord* printer = s.SelectedWindowsPrinter();
  if (s.kind == PortKind::Win && printer && printer->portClass != kClassLan && u.page != FramePage::Logo) {
    // The return value is ignored, so a failed send doesn't stop the dialog from closing.
    u.exchanges->SendToPrinter(23, {});
  }
  EndWork(u);
  // OK and Cancel both end the dialog with 0; this flag, which CancelPort leaves alone, tells them
  // apart.
  u.portDialogOk = true;
  EndDialog(g_port.dialog, 0);
}

void CancelPort(Utility& u) {
  // The question is asked only while a verified connection is still outstanding. Answering
  // anything but OK keeps the dialog open.
  if (u.needPortDialog) {
    const std::wstring question =
        L"Since it was not possible to verify the connection with the printer,\nfunctions for sending settings to the "
        L"printer and getting information\nfrom the printer cannot be used.\n\nIf this is OK, click [OK] to continue.";
    if (u.Show(kCancelQuestionStyle, question, 0, g_port.dialog) != IDOK) return;
  }
  const KeptChoice& k = g_port.kept;
  PortSelection& s = u.selection;
  s.kind = k.kind;
  s.comIndex = k.com;
  s.lptIndex = k.lpt;
  // The USB list may have been rebuilt shorter. A kept index of 2 with one record left becomes 0,
  // and an empty list gives -1, which ShowPrinterAndPort tests for.
  s.usbIndex = std::min<int>(k.usb, static_cast<int>(s.usb.size()) - 1);
  s.eligiblePosition = k.eligible;
  s.lanIndex = k.lan;
  s.lan = k.lanList;
  u.serial = k.serial;
  // Done after the selection is restored, because ChangeLanguage rewrites the main page from it.
  if (u.slot != k.slot) ChangeLanguage(u, k.slot);
  ShowPrinterAndPort(u);
  UpdateInterfacePage(u);
  EndDialog(g_port.dialog, 0);
}

void ListNotice(Utility& u, const NMHDR& header) {
  if (header.code == LVN_COLUMNCLICK) SortLanList(u, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
  if (header.code == LVN_ITEMCHANGED && g_port.reactToList) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // Only a row gaining the selection counts; the notice for the row losing it is ignored.
    if ((change.uNewState & LVIS_SELECTED) && change.iItem >= 0) u.selection.lanIndex = change.iItem;
  }
}

}  // namespace

// False for a LAN printer, whether chosen directly or through a Windows printer of the LAN class.
// Win with no printer selected counts as available.
bool InterfacePageAvailable(const Utility& u) {
  if (u.selection.kind == PortKind::Lan) return false;
  if (u.selection.kind != PortKind::Win) return true;
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  return !(printer && printer->portClass == kClassLan);
}

INT_PTR CALLBACK PortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  switch (message) {
    case WM_INITDIALOG:
      InitPortDialog(u, dialog);
      // FALSE tells the dialog manager to leave the focus where InitPortDialog put it.
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == CBN_SELCHANGE) {
        ComboChanged(u, id);
        return TRUE;
      }
      switch (id) {
        case IDC_KIND_COM: ChooseKind(u, PortKind::Com); return TRUE;
        case IDC_KIND_USB: ChooseKind(u, PortKind::Usb); return TRUE;
        case IDC_KIND_LPT: ChooseKind(u, PortKind::Lpt); return TRUE;
        case IDC_KIND_WIN: ChooseKind(u, PortKind::Win); return TRUE;
        case IDC_KIND_LAN: ChooseKind(u, PortKind::Lan); return TRUE;
        case IDC_USB_REFRESH:
          Enable(IDC_USB_REFRESH, false);
          FillUsbPrinterChoices(u);
          Enable(IDC_USB_REFRESH, true);
          // Disabling the button took the focus away from it, so it is given back once the scan is
          // over.
          SetFocus(Item(IDC_USB_REFRESH));
          return TRUE;
        case IDC_LAN_ADD: AddLanPrinter(u); return TRUE;
        case IDC_LAN_SEARCH: SearchLan(u); return TRUE;
        case IDC_LAN_DELETE:
          if (!u.selection.lan.empty()) DeleteLanPrinters(u);
          return TRUE;
        case IDC_PORT_OK: case IDOK: ConfirmPort(u); return TRUE;
        case IDC_PORT_CANCEL: case IDCANCEL: CancelPort(u); return TRUE;
        default: return FALSE;
      }
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom == IDC_LAN_LIST) ListNotice(u, header);
      return FALSE;
    }
    case WM_SETCURSOR: return KeepWaitCursorWhileBusy(u, dialog);
    case WM_DESTROY:
      if (g_port.sortMarks) ImageList_Destroy(g_port.sortMarks);
      g_port.sortMarks = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void ShowPrinterAndPort(Utility& u) {
  // Callers may run before the main page exists; there is nothing to update then.
  if (!u.mainPage) return;
  SetDlgItemTextW(u.mainPage, IDC_PRINTER_NAME, (L" " + Wide(kModelPrinterName)).c_str());
  std::wstring port = L" " + u.ports->GetPortName(0);
  const PortSelection& s = u.selection;
  // For USB the label is built from the record's display text instead of the general port name,
  // but only if the index is valid and the entry isn't the placeholder.
  if (s.kind == PortKind::Usb && s.usbIndex >= 0 && s.usbIndex < static_cast<int>(s.usb.size()) &&
      s.usb[s.usbIndex].displayText != u.NoneText()) {
    port = Wide(UsbPortLabel(U16(s.usb[s.usbIndex].displayText)));
  }
  SetDlgItemTextW(u.mainPage, IDC_PORT_NAME, port.c_str());
  const bool on = u.connected;
  for (int id : {IDC_GET, IDC_SEND, IDC_PRINT_LIST}) EnableWindow(GetDlgItem(u.setupPage, id), on);
  if (u.logoPage) EnableWindow(GetDlgItem(u.logoPage, 230), on);
  for (int id : {IDC_HEAD_TEST, IDC_BUZZER_TEST, IDC_CUTTER_TEST, IDC_DRAWER_TEST, IDC_HEAD_TEXT, IDC_BUZZER_TEXT,
                 IDC_CUTTER_TEXT, IDC_DRAWER_TEXT, IDC_DRAWER1, IDC_DRAWER2}) {
    EnableWindow(GetDlgItem(u.testPage, id), on);
  }
  // The logo and test buttons on the main page are only ever switched on here, while the controls
  // above follow the flag both ways. A hidden test button is left as it is.
  if (on) {
    EnableWindow(GetDlgItem(u.mainPage, IDC_LOGO_BUTTON), TRUE);
    HWND test = GetDlgItem(u.mainPage, IDC_TEST_BUTTON);
    if (IsWindowVisible(test)) EnableWindow(test, TRUE);
  }
}

}  // namespace rz::utility
