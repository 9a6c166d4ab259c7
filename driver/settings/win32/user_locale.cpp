/*
 * Reads the Windows user's default language and country; the country code keeps its initial value
 * when the system returns none.
 */
#include "user_locale.h"

#include <windows.h>

#include <cwchar>

namespace rz::driver::win32 {

UserLocale CurrentUserLocale() {
  UserLocale locale;
  locale.japanese = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_JAPANESE;
  wchar_t country[8] = {};
  // The country code arrives as decimal text, so it is parsed as a number.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 8) > 0) {
    locale.countryCode = static_cast<int>(std::wcstol(country, nullptr, 10));
  }
  return locale;
}

}  // namespace rz::driver::win32
