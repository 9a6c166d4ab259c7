#pragma once
#include <windows.h>

namespace rz::zenqlm {

inline constexpr wchar_t kHelperWindowTitle[] = L"tolvar";

// Starts the monitor helper application ZENQOP from the printer driver directory's "3" folder
// when its window is missing.
void StartHelperIfMissing();
// Asks a running helper application to close.
void CloseHelper();

}  // namespace rz::zenqlm
