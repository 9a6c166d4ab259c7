#pragma once
// UTF-16 texts of the platform-free core as Windows wide strings and back (same code units).
#include <string>
#include <string_view>

namespace rz::utility {

inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string U16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace rz::utility
