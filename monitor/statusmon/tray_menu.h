#pragma once
#include <windows.h>

namespace rz::zenqstm {

// The tray icon's pop-up menu: Restore, Cancel and Exit, separated. The caller destroys it.
HMENU CreateTrayMenu();

}  // namespace rz::zenqstm
