#pragma once
// Whether the user may change the printer's settings.
#include <string>

namespace rz::ui::win32 {

// True when the process token's groups hold the local Administrators group.
bool IsUserAdministrator();

// From the sheet's permission: on Windows 6.1 and later whether the user is an administrator;
// before, whether a test value can be written under the driver's key.
int MayChangeSettings(int permitted, const std::wstring& driverName);

}  // namespace rz::ui::win32
