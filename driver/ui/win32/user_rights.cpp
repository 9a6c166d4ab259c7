/*
 * Decides whether the user may change settings, by one of two routes that UsesPaperFile selects:
 * membership of the Administrators group, or an actual trial write to the driver's registry key.
 */
#include "user_rights.h"

#include <windows.h>

#include "custom_paper_files.h"

namespace rz::ui::win32 {

bool IsUserAdministrator() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                0, 0, 0, 0, 0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  // The null token means that of the calling thread. Only an enabled group counts, so an
  // administrator running without elevation gets false.
  const bool ok = CheckTokenMembership(nullptr, administrators, &member) != FALSE;
  FreeSid(administrators);
  return ok && member;
}

int MayChangeSettings(int permitted, const std::wstring& driverName) {
  // On this route `permitted` is not looked at.
  if (UsesPaperFile()) return IsUserAdministrator() ? 1 : 0;
  if (!permitted) return 0;
  HKEY key = nullptr;
  const std::wstring path = DriverDataKey(driverName);
  // The key is created only if it cannot be opened; when both fail the answer is 0.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  static const wchar_t kTest[] = L"test";
  const LONG status = RegSetValueExW(key, L"RegCheck", 0, REG_BINARY,
                                     reinterpret_cast<const BYTE*>(kTest), sizeof kTest);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace rz::ui::win32
