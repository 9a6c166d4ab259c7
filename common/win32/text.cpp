/*
 * Converts text with the Windows functions in two calls: the first asks for the size, the second
 * fills a string of that size. ConvertCodePage chains both directions. Empty input and a failed
 * call both give an empty string, so a caller cannot tell them apart by the result.
 */
#include "win32/text.h"

#include <climits>

namespace rz::win32 {
namespace {

// The Windows calls take an int length, and a larger size could turn negative in the cast.
bool FitsInt(size_t size) { return size <= static_cast<size_t>(INT_MAX); }

}  // namespace

std::wstring ToUtf16(std::string_view text, UINT codePage) {
  if (text.empty() || !FitsInt(text.size())) return {};
  // Passing the length keeps NULs inside the text and adds no terminator to the result.
  const int inLength = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), inLength, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring out(static_cast<size_t>(needed), L'\0');
  const int written = MultiByteToWideChar(codePage, 0, text.data(), inLength, out.data(), needed);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

std::string FromUtf16(std::wstring_view text, UINT codePage) {
  if (text.empty() || !FitsInt(text.size())) return {};
  const int inLength = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(codePage, 0, text.data(), inLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<size_t>(needed), '\0');
  const int written = WideCharToMultiByte(codePage, 0, text.data(), inLength, out.data(), needed,
                                          nullptr, nullptr);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

std::string ConvertCodePage(std::string_view text, UINT fromCodePage, UINT toCodePage) {
  // Returning early leaves bytes that are invalid in the code page unchanged.
  if (fromCodePage == toCodePage) return std::string(text);
  return FromUtf16(ToUtf16(text, fromCodePage), toCodePage);
}

}  // namespace rz::win32
