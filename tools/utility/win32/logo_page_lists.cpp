// The logo page's lists, edit area, enabled states and figures.
#include <algorithm>
#include <cstdio>

#include "list_sort_marks.h"
#include "logo_page_ids.h"
#include "logo_page_state.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

void SetCell(HWND list, int row, int column, const std::wstring& text) {
  std::wstring copy = text;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = copy.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

// Rows are deleted from the bottom and added at the end, so surviving rows keep their old texts
// and checks until the caller rewrites them. With 5 rows and a count of 3, rows 4 and 3 are
// deleted.
void EnsureRows(HWND list, int count) {
  while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > count) {
    SendMessageW(list, LVM_DELETEITEM, SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) - 1, 0);
  }
  for (int row = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); row < count; ++row) {
    wchar_t blank[] = L" ";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = blank;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void SelectRow(HWND list, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// State image 1 is the empty box and 2 the ticked one. The mask leaves selection and focus as they
// are, but the list still reports the change, so code that rewrites rows turns listChangeHandling
// off first.
void SetCheck(HWND list, int row, bool checked) {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// The width is a minimum: 1234 becomes 001234 or 0001234, and a longer value is written in full.
// The buffer holds any 64-bit value with its sign.
std::wstring Figure(bool sevenDigits, int64_t value) {
  wchar_t text[24];
  std::swprintf(text, 24, sevenDigits ? L"%07lld" : L"%06lld", static_cast<long long>(value));
  return text;
}

}  // namespace

bool LogoPage::RowChecked(int row) const {
  const auto state = SendMessageW(Item(IDC_LOGO_FILE_LIST), LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
  return (static_cast<UINT>(state) & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(1);
}

void LogoPage::TakeChecks() {
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].checked = RowChecked(static_cast<int>(i));
}

void LogoPage::WriteFileRow(int row) {
  HWND list = Item(IDC_LOGO_FILE_LIST);
  const LogoEntry& entry = entries_[static_cast<size_t>(row)];
  SetCell(list, row, 0, L" ");
  SetCell(list, row, 1, Wide(entry.FileName()));
  SetCell(list, row, 2, std::to_wstring(static_cast<int32_t>(entry.size)));
  SetCell(list, row, 3, LogoKeyText(entry.key));
  SetCell(list, row, 4, entry.twoColours == 1 ? L"*" : L" ");
  if (Converter()) SetCell(list, row, 5, entry.gradation == 1 ? L"16" : L"2");
  SetCheck(list, row, entry.checked);
}

void LogoPage::FillLogoFileList(int count) {
  HWND list = Item(IDC_LOGO_FILE_LIST);
  // Inserting rows and setting checks raise change notifications that ListChanged would take for
  // the user's own. The former value is put back rather than true, so a caller that had handling
  // off keeps it off.
  const bool handling = flags.listChangeHandling;
  flags.listChangeHandling = false;
  EnsureRows(list, count);
  for (int row = 0; row < count; ++row) WriteFileRow(row);
  flags.listChangeHandling = handling;
  ShowLogoEntry(count);
  const bool any = count > 0;
  for (int id : {IDC_LOGO_FILE_LIST, IDC_LOGO_DELETE, IDC_LOGO_DELETE_ALL, IDC_LOGO_SAVE, IDC_LOGO_KEY, IDC_LOGO_ENTER}) {
    Enable(id, any);
  }
  const bool lastTwoLevels = any && entries_.back().gradation != 1;
  Enable(IDC_LOGO_TWO_COLOURS, any && host_.twoColourModel && lastTwoLevels);
  Enable(IDC_LOGO_GRADATION, any && Converter());
  Enable(IDC_LOGO_REGISTER, any && Connected());
  if (!any) {
    SetFocus(Item(IDC_LOGO_LOAD));
    return;
  }
  selected_ = count - 1;
  SelectRow(list, selected_);
  SetFocus(list);
}

// Rows for every registered key; row `count` − 1 selected.
void LogoPage::FillRegisteredList(int mode, int count) {
  HWND list = Item(IDC_LOGO_REGISTERED_LIST);
  // Taken before count is overwritten with the number of registered keys; the caller's count only
  // chooses the row.
  const int selectRow = count - 1;
  count = static_cast<int>(registered_.size());
  EnsureRows(list, count);
  for (int row = 0; row < count; ++row) SetCell(list, row, 0, LogoKeyText(registered_[static_cast<size_t>(row)]));
  RecalcLogoSizes(mode);
  const bool any = count > 0;
  for (int id : {IDC_LOGO_REGISTERED_LIST, IDC_LOGO_REGISTERED_DELETE, IDC_LOGO_REGISTERED_DELETE_ALL,
                 IDC_LOGO_PRINT, IDC_LOGO_PRINT_ALL}) {
    Enable(id, any);
  }
  Enable(IDC_LOGO_PRINT_TWO_COLOURS, any && host_.twoColourModel);
  Enable(IDC_LOGO_GET_REGISTERED, true);
  if (!any) {
    SetFocus(Item(IDC_LOGO_GET_REGISTERED));
    return;
  }
  // An incoming count of 0 gives row -1, which becomes 0 here. The clamp needs at least one row,
  // which the return above ensures.
  selectedRegistered_ = std::clamp(selectRow, 0, count - 1);
  SelectRow(list, selectedRegistered_);
  SetFocus(list);
}

// The number is one-based: 0 clears the edit area, and a number past the end shows the last entry.
// Clearing leaves selected_ unchanged.
void LogoPage::ShowLogoEntry(int number) {
  if (number <= 0 || entries_.empty()) {
    SetDlgItemTextW(page_, IDC_LOGO_NAME, L"");
    SetDlgItemTextW(page_, IDC_LOGO_KEY, L"");
    CheckDlgButton(page_, IDC_LOGO_TWO_COLOURS, BST_UNCHECKED);
    return;
  }
  const int index = std::min<int>(number, static_cast<int>(entries_.size())) - 1;
  const LogoEntry& entry = entries_[static_cast<size_t>(index)];
  SetDlgItemTextW(page_, IDC_LOGO_NAME, Wide(entry.FileName()).c_str());
  SetDlgItemTextW(page_, IDC_LOGO_KEY, LogoKeyText(entry.key).c_str());
  const bool sixteen = entry.gradation == 1;
  CheckDlgButton(page_, IDC_LOGO_TWO_COLOURS, !sixteen && entry.twoColours == 1 ? BST_CHECKED : BST_UNCHECKED);
  Enable(IDC_LOGO_TWO_COLOURS, !sixteen && host_.twoColourModel);
  gradationChoice_ = sixteen ? 1 : 0;
  SendMessageW(Item(IDC_LOGO_GRADATION), CB_SETCURSEL, gradationChoice_, 0);
  selected_ = index;
  const bool handling = flags.listChangeHandling;
  flags.listChangeHandling = false;
  SelectRow(Item(IDC_LOGO_FILE_LIST), index);
  flags.listChangeHandling = handling;
}

// Returns 0 only in modes 1 and 2, when the checked entries that are not yet registered do not
// fit; mode 0 just refreshes the figures. With a capacity of 1000 and 400 remaining, 600 are used,
// so a list size of 500 makes 1100 and is refused.
int LogoPage::RecalcLogoSizes(int mode) {
  uint64_t listSize = 0;
  bool anyChecked = false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const LogoEntry& entry = entries_[i];
    if (!entry.checked) continue;
    anyChecked = true;
    // An entry whose key is already registered adds nothing, as its space is part of the used
    // figure.
    if (std::find(registered_.begin(), registered_.end(), entry.key) == registered_.end()) listSize += entry.size;
  }
  // The sum runs in 64 bits so that it does not wrap; only the stored field is cut off at the
  // 32-bit maximum.
  listSize_ = static_cast<uint32_t>(std::min<uint64_t>(listSize, UINT32_MAX));
  Enable(IDC_LOGO_REGISTER, Connected() && anyChecked);
  const bool seven = Converter();
  const int64_t used = static_cast<int64_t>(capacity_) - remaining_;
  SetDlgItemTextW(page_, IDC_LOGO_CAPACITY, Figure(seven, capacity_).c_str());
  SetDlgItemTextW(page_, IDC_LOGO_LIST_SIZE, Figure(seven, static_cast<int64_t>(listSize) + used).c_str());
  SetDlgItemTextW(page_, IDC_LOGO_USED,
                  flags.registeredSizeKnown ? Figure(seven, used).c_str() : (seven ? L"-------" : L"------"));
  if ((mode == 1 || mode == 2) && static_cast<int64_t>(capacity_) < used + static_cast<int64_t>(listSize)) {
    Show(MB_OK | MB_ICONEXCLAMATION, Text(mode == 1 ? u"MSG_L_11" : u"MSG_L_12"));
    return 0;
  }
  return 1;
}

void LogoPage::ListChanged(const NMLISTVIEW& change) {
  if (!flags.listChangeHandling || !(change.uChanged & LVIF_STATE) || change.iItem < 0) return;
  if (change.hdr.idFrom == IDC_LOGO_REGISTERED_LIST) {
    if (change.uNewState & LVIS_SELECTED) selectedRegistered_ = change.iItem;
    return;
  }
  if (static_cast<size_t>(change.iItem) >= entries_.size()) return;
  const UINT oldCheck = change.uOldState & LVIS_STATEIMAGEMASK;
  const UINT newCheck = change.uNewState & LVIS_STATEIMAGEMASK;
  // A state image of 0 on either side means the box is being set up or removed, not toggled, so
  // such changes are passed over.
  if (oldCheck != newCheck && oldCheck != 0 && newCheck != 0) {
    const bool checked = newCheck == INDEXTOSTATEIMAGEMASK(2);
    entries_[static_cast<size_t>(change.iItem)].checked = checked;
    if (change.iItem != selected_) ShowLogoEntry(change.iItem + 1);
    // Taking the tick away raises another notification; the nested call stores the entry as
    // unchecked and recalculates the figures. Since checked is false there, it goes no deeper.
    if (RecalcLogoSizes(1) == 0 && checked) SetCheck(change.hdr.hwndFrom, change.iItem, false);
    return;
  }
  if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED) && change.iItem != selected_) {
    ShowLogoEntry(change.iItem + 1);
  }
}

void LogoPage::SortAndFill(HWND list, int column) {
  const bool files = GetDlgCtrlID(list) == IDC_LOGO_FILE_LIST;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (count == 0) return;
  int& direction = sortDirection_[files ? 0 : 1];
  const bool handling = flags.listChangeHandling;
  flags.listChangeHandling = false;
  if (files) {
    // The ticks must reach the entries before these move, because WriteFileRow sets each row's box
    // from its entry afterwards.
    TakeChecks();
    SortListItems(entries_, 0, count - 1, LogoEntryGreater{column}, direction);
    for (int row = 0; row < count; ++row) WriteFileRow(row);
    // The edit area shows the entry now in the selected row: the one Enter changes.
    ShowLogoEntry(selected_ + 1);
  } else {
    // Sorting moves the keys but not selectedRegistered_, so Delete and Print then act on the key
    // that has come into the selected row.
    SortListItems(registered_, 0, count - 1, KeyGreater{column}, direction);
    for (int row = 0; row < count; ++row) SetCell(list, row, 0, LogoKeyText(registered_[static_cast<size_t>(row)]));
  }
  MarkSortedColumn(list, column, direction);
  // Flipped only after the mark is drawn with the direction just used, so that the next sort of
  // this list runs the other way.
  direction = direction == 0 ? 1 : 0;
  flags.listChangeHandling = handling;
}

}  // namespace rz::utility
