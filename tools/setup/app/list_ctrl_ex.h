#pragma once
// The LAN search's list (CListCtrlEx): a report-view list control drawn by its owner, whole
// rows highlighted, texts too wide for their column cut with "...", and sorted by the clicked
// column, the direction alternating with every header click.
#include <windows.h>

#include <string>
#include <vector>

namespace rz::setup {

class CListCtrlEx {
 public:
  void Attach(HWND list) { list_ = list; }
  HWND Window() const { return list_; }

  // WM_DRAWITEM of the list.
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  // NM_SETFOCUS and NM_KILLFOCUS: the focused row is drawn again.
  void OnFocusChange() const;
  // LVN_COLUMNCLICK: sorts the rows by the texts of `column`; the first click sorts ascending.
  void OnColumnClick(int column);

  // Row texts.
  int InsertRow(int row, const std::string& text) const;
  void SetCell(int row, int column, const std::string& text) const;
  std::string Cell(int row, int column) const;
  int RowCount() const;
  void DeleteAllRows() const;

 private:
  static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM self);

  HWND list_ = nullptr;
  bool ascending_ = true;
  // The texts of the sort column by row, while a sort runs.
  std::vector<std::string> sortTexts_;
};

// `text` as drawn in a cell `width` pixels wide: unchanged when it is at most width - 12 wide,
// else its tail replaced by "..." until it fits in width - 5 (possibly "..." alone).
std::string FitCellText(HDC dc, const std::string& text, int width);

}  // namespace rz::setup
