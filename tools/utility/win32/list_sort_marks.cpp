/*
 * Puts the sort triangles into a list view's header and moves them to the sorted column.
 * AttachSortMarks has to run first, because MarkSortedColumn stores just an index into the image
 * list attached there.
 */
#include "list_sort_marks.h"

#include "logo_page_ids.h"

namespace rz::utility {

HIMAGELIST AttachSortMarks(HINSTANCE resources, HWND listView) {
  // Two 15 x 10 triangles on green.
  HIMAGELIST marks = ImageList_LoadImageW(resources, MAKEINTRESOURCEW(IDB_LOGO_SORT_MARKS), 15, 0, RGB(0, 255, 0),
                                          IMAGE_BITMAP, LR_CREATEDIBSECTION);
  HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
  if (header && marks) SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(marks));
  return marks;
}

void MarkSortedColumn(HWND listView, int column, int direction) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < columns; ++i) {
    HDITEMW item{};
    // Format and image are read and written back together, so the column's alignment and text
    // flags survive the change.
    item.mask = HDI_FORMAT | HDI_IMAGE;
    SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    // Clearing the flags first removes the mark from the column that was sorted before.
    item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    if (i == column) {
      item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
      item.iImage = direction;
    }
    SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace rz::utility
