#pragma once
// The user's default language and country, as the printer-data defaults need them.
#include "settings_sources.h"

namespace rz::driver::win32 {

UserLocale CurrentUserLocale();

}  // namespace rz::driver::win32
