/*
 * Paints and sorts the rows of a list view by sending it window messages. DrawItem reads each cell
 * through Cell and shortens it with FitCellText. For a sort, OnColumnClick numbers the rows in
 * their lParam and copies the column's texts to sortTexts_, where CompareRows looks them up by
 * that number. Sorting therefore overwrites any other lParam value an item had.
 */
#include "list_ctrl_ex.h"

#include <commctrl.h>

#include <cstring>

namespace rz::setup {
namespace {

constexpr int kCellMargin = 6;
constexpr int kLongestCellText = 260;

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

// The 12 pixels are the cell margins of 6 on both sides. In a column of 100, text up to 88 wide is
// returned whole; wider text loses characters until it and the dots take at most 95. A very narrow
// column still gets the dots.
std::string FitCellText(HDC dc, const std::string& text, int width) {
  if (TextWidth(dc, text) <= width - 12) return text;
  static const std::string kDots = "...";
  std::string kept = text;
  while (!kept.empty() && TextWidth(dc, kept + kDots) > width - 5) {
    const char* begin = kept.c_str();
    // Steps back by a whole character, so a double-byte character is not cut in half.
    const char* previous = CharPrevExA(CP_ACP, begin, begin + kept.size(), 0);
    kept.resize(previous > begin ? static_cast<std::size_t>(previous - begin) : 0);
  }
  return kept + kDots;
}

void CListCtrlEx::DrawItem(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  // Saved so that the text colour and background mode set below do not leak into later drawing on
  // this DC.
  const int saved = SaveDC(dc);
  const int row = static_cast<int>(item.itemID);
  const UINT state = static_cast<UINT>(
      SendMessageA(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
  // LVM_GETITEMRECT reads the wanted part from `left` and then overwrites the rectangle with the
  // result.
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
  if (state & LVIS_SELECTED) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    FillRect(dc, &bounds, GetSysColorBrush(COLOR_HIGHLIGHT));
  } else {
    // This brush is created here and must be deleted; the system colour brush above belongs to
    // Windows and must not be.
    HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(SendMessageA(list_, LVM_GETBKCOLOR, 0, 0)));
    FillRect(dc, &bounds, background);
    DeleteObject(background);
  }
  SetBkMode(dc, TRANSPARENT);
  int left = bounds.left;
  for (int column = 0;; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_WIDTH;
    // There is no column count: the loop ends when the control refuses an index past the last
    // column.
    if (!SendMessageA(list_, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&info))) break;
    const std::string text = Cell(row, column);
    const std::string shown = FitCellText(dc, text, info.cx);
    RECT cell{left + kCellMargin, bounds.top, left + info.cx - kCellMargin, bounds.bottom};
    UINT align = DT_LEFT;
    if (shown != text) {
      // Shortened text may be wider than the space between the margins, so it gets the right
      // margin too and stays left-aligned.
      cell.right = left + info.cx;
    } else if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) {
      align = DT_RIGHT;
    } else if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) {
      align = DT_CENTER;
    }
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next character.
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &cell,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    left += info.cx;
  }
  if ((state & LVIS_FOCUSED) && GetFocus() == list_) DrawFocusRect(dc, &bounds);
  RestoreDC(dc, saved);
}

void CListCtrlEx::OnFocusChange() const {
  const int focused = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (focused < 0) return;
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  if (SendMessageA(list_, LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&bounds))) {
    // No background erase is needed, as DrawItem fills the whole row.
    InvalidateRect(list_, &bounds, FALSE);
    UpdateWindow(list_);
  }
}

void CListCtrlEx::OnColumnClick(int column) {
  const int rows = RowCount();
  sortTexts_.clear();
  for (int row = 0; row < rows; ++row) {
    LVITEMA data{};
    data.mask = LVIF_PARAM;
    data.iItem = row;
    // Items move during the sort, so each carries its starting row as the index into sortTexts_.
    data.lParam = row;
    SendMessageA(list_, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    sortTexts_.push_back(Cell(row, column));
  }
  SendMessageA(list_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareRows));
  // Flipped after sorting, so the next click sorts the other way, whichever column it is on.
  ascending_ = !ascending_;
  sortTexts_.clear();
}

int CALLBACK CListCtrlEx::CompareRows(LPARAM first, LPARAM second, LPARAM self) {
  const auto* list = reinterpret_cast<const CListCtrlEx*>(self);
  const auto& texts = list->sortTexts_;
  // A number without a stored text compares as equal instead of reading outside the vector.
  if (first < 0 || second < 0 || static_cast<std::size_t>(first) >= texts.size() ||
      static_cast<std::size_t>(second) >= texts.size()) {
    return 0;
  }
  // strcmp compares as unsigned characters.
  const int order = std::strcmp(texts[first].c_str(), texts[second].c_str());
  // The order is by bytes, not by value: ascending, "10" comes before "9".
  return list->ascending_ ? order : -order;
}

int CListCtrlEx::InsertRow(int row, const std::string& text) const {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<char*>(text.c_str());
  return static_cast<int>(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void CListCtrlEx::SetCell(int row, int column, const std::string& text) const {
  LVITEMA item{};
  // The row travels in the message's wParam; the structure supplies only the column and text.
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

// Text beyond 260 characters is cut, for drawing and sorting alike. The zeroed buffer gives an
// empty string when the control writes nothing.
std::string CListCtrlEx::Cell(int row, int column) const {
  char text[kLongestCellText + 1] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = kLongestCellText + 1;
  SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

int CListCtrlEx::RowCount() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

void CListCtrlEx::DeleteAllRows() const { SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0); }

}  // namespace rz::setup
