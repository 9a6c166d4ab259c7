#pragma once
// The sort mark of a list view's header: the sorted column shows the triangle of its direction
// (image 0 downward, 1 upward, of the header's image list), the other columns none.
#include <windows.h>
#include <commctrl.h>

namespace rz::utility {

// Gives the list's header the two marks of bitmap 160 from `resources`; the caller destroys the
// image list returned (nullptr when the bitmap could not be loaded).
HIMAGELIST AttachSortMarks(HINSTANCE resources, HWND listView);

void MarkSortedColumn(HWND listView, int column, int direction);

}  // namespace rz::utility
