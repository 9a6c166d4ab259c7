#pragma once
// The sort mark of a list view's header: the sorted column shows the triangle of its direction
// (image 0 downward, 1 upward, of the header's image list), the other columns none.
#include <windows.h>

namespace rz::utility {

void MarkSortedColumn(HWND listView, int column, int direction);

}  // namespace rz::utility
