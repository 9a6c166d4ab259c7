#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace rz::win32 {

// Conversions between byte text in a code page (CP_ACP, 932, CP_UTF8, ...) and UTF-16.
// Invalid input never fails: undecodable bytes become U+FFFD (or the code page's default
// character), and characters the target code page lacks become its default character ('?').
inline constexpr UINT kCodePageJapanese = 932;

std::wstring ToUtf16(std::string_view text, UINT codePage);
std::string FromUtf16(std::wstring_view text, UINT codePage);

inline std::wstring AnsiToUtf16(std::string_view text) { return ToUtf16(text, CP_ACP); }
inline std::string Utf16ToAnsi(std::wstring_view text) { return FromUtf16(text, CP_ACP); }
inline std::wstring Utf8ToUtf16(std::string_view text) { return ToUtf16(text, CP_UTF8); }
inline std::string Utf16ToUtf8(std::wstring_view text) { return FromUtf16(text, CP_UTF8); }

// Byte text from one code page to another, through UTF-16.
std::string ConvertCodePage(std::string_view text, UINT fromCodePage, UINT toCodePage);

}  // namespace rz::win32
