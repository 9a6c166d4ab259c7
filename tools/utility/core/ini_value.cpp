/*
 * Cleans values read from the files and compares, searches and converts them. The case-blind
 * functions all rest on EqualsIgnoringAsciiCase, so they agree on which letters match. Apart from
 * TrimIniValue, which edits its argument, the functions leave their input alone.
 */
#include "ini_value.h"

namespace rz::utility {
namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

void ReplaceEscape(std::u16string& text, char16_t letter, char16_t replacement) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    // Two characters shrink to one, so the loop tests the new size on each pass.
    if (text[i] == u'\\' && text[i + 1] == letter) text.replace(i, 2, 1, replacement);
  }
}

}  // namespace

void TrimIniValue(int mode, std::u16string& text) {
  // The cut comes before the escapes and knows no quoting, so a value can't contain ";", and one
  // that starts with it becomes empty.
  const size_t comment = text.find(u';');
  if (comment != std::u16string::npos) text.resize(comment);
  while (text.size() > 1 && (text.back() == u' ' || text.back() == u'\t')) text.pop_back();
  if (mode != 1) return;
  ReplaceEscape(text, u'n', u'\n');
  ReplaceEscape(text, u't', u'\t');
  ReplaceEscape(text, u'0', u'\0');
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && EqualsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

size_t FindIgnoringAsciiCase(std::u16string_view text, std::u16string_view part) {
  if (part.size() > text.size()) return std::u16string_view::npos;
  // An empty part is found at position 0, even in an empty text.
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsIgnoringAsciiCase(text.substr(i, part.size()), part)) return i;
  }
  return std::u16string_view::npos;
}

std::u16string Capped(std::u16string_view text, size_t capacity) {
  return std::u16string(text.substr(0, capacity));
}

long LeadingNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Stopping here keeps the value within a 32-bit long: 1234567890 reads as 123456789, because
    // the tenth digit is no longer taken.
    if (value > 100000000L) break;  // far beyond any count the files hold
    value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

}  // namespace rz::utility
