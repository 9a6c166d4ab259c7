#pragma once
// What the document pages share: feature lists in combo boxes, numbers in edits with spins,
// the defaults DEVMODE and the notifications every document page answers alike.
#include <algorithm>
#include <cstddef>
#include <string>

#include "page_common.h"

namespace rz::ui::win32 {

// The items of `feature` by display name, item data the value (or the index when `byIndex`);
// the item whose value is `selected` is chosen, else the feature's default. Item count.
int FillFeature(HWND page, int control, const UiContext& c, uint16_t feature, int selected,
                bool byIndex = false);
// A number edit with its spin: range and step, at most as many characters as the largest
// value has digits.
void SetUpNumber(HWND page, int edit, int spin, int low, int high, int step, int value);
// The edit's number brought into [low, high]; `fallback` when it cannot be read.
int ReadNumber(HWND page, int edit, int low, int high, int fallback);
// The context's DEVMODE as it would be built without any saved or caller settings.
driver::DriverDevMode DefaultDevMode(const UiContext& c);

// PSN_KILLACTIVE reads the page; PSN_APPLY reads it, applies and sends the change notice.
// `read` answers false to keep the page open.
INT_PTR DocumentNotify(HWND page, UiContext& c, const NMHDR& header,
                       bool (*read)(HWND page, UiContext& c));
// DocumentNotify with the page's `Read`, as a page's notification handler.
template <bool (*Read)(HWND, UiContext&)>
INT_PTR NotifyReading(HWND page, UiContext& c, const NMHDR& header) {
  return DocumentNotify(page, c, header, Read);
}

template <typename T>
void AssignMember(T& to, const T& from) {
  to = from;
}
template <typename T, size_t N>
void AssignMember(T (&to)[N], const T (&from)[N]) {
  std::copy(from, from + N, to);
}

// Copies the named members of `from` into `to`.
template <typename Record, typename... Members>
void CopyMembers(Record& to, const Record& from, Members Record::*... members) {
  (AssignMember(to.*members, from.*members), ...);
}

}  // namespace rz::ui::win32
