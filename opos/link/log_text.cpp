/*
 * Converts UTF-8 log text to the Japanese code page through win32::ConvertCodePage.
 */
#include "opos/link/log_text.h"

#include "win32/text.h"

namespace rz::opos {

std::string JapaneseLogText(std::string_view utf8) {
  return win32::ConvertCodePage(utf8, CP_UTF8, win32::kCodePageJapanese);
}

}  // namespace rz::opos
