#pragma once
// The help of the pages: a topic per page or dialog and a pop-up text per control.
#include <string_view>

namespace rz::ui {

// The topic of a page or dialog id; empty for an id without one.
std::string_view HelpTopic(int pageId);

// The pop-up text id of a control on a page or dialog; 0 when the table has none. On the
// bar-code panel 12 the first two rows name other texts for bar-code kinds 12 to 18.
int PopupTextId(int pageId, int controlId, int barcodeKind = 0);

}  // namespace rz::ui
