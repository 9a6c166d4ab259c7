/*
 * Turns INI text into bounded strings and integers; IniInt reads through IniText, so digits past
 * the 31st character do not count.
 */
#include "settings_sources.h"

#include <cctype>

namespace rz::driver {

std::optional<std::string> IniText(const IniSection& ini, std::string_view key) {
  auto text = ini.Text(key);
  if (text && text->size() > 31) text->resize(31);
  return text;
}

int IniInt(const IniSection& ini, std::string_view key, int defaultValue) {
  auto text = IniText(ini, key);
  if (!text) return defaultValue;
  // A key that is present but has no digits gives 0, not the default; " -12ab" gives -12.
  size_t at = 0;
  while (at < text->size() && std::isspace(static_cast<unsigned char>((*text)[at]))) ++at;
  bool negative = false;
  if (at < text->size() && ((*text)[at] == '-' || (*text)[at] == '+')) {
    negative = (*text)[at] == '-';
    ++at;
  }
  long long value = 0;
  for (; at < text->size() && std::isdigit(static_cast<unsigned char>((*text)[at])); ++at) {
    value = value * 10 + ((*text)[at] - '0');
    // Holding the value at each digit keeps the next multiplication inside long long.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace rz::driver
