/*
 * Converts a port's win.ini text to table indices and back. Parsing does not report errors: a
 * missing or unknown field takes a fallback value. FormatIndexOf is used in both directions, so
 * data bits and parity decide the format wherever they name one.
 */
#include "serial_settings.h"

#include <vector>

namespace rz::utility {
namespace {

std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text) {
  std::vector<std::u16string_view> fields;
  size_t start = 0;
  for (;;) {
    // Empty fields are kept so that positions stay fixed, and an empty text gives one empty field.
    // The views point into the given text.
    const size_t comma = text.find(u',', start);
    fields.push_back(text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos
                                                                           : comma - start));
    if (comma == std::u16string_view::npos) return fields;
    start = comma + 1;
  }
}

uint16_t BaudIndexOf(std::u16string_view field) {
  // The last row is not compared because its index, 6, is also the answer for unknown rates.
  for (size_t i = 0; i + 1 < kBaudTable.size(); ++i) {
    if (field == kBaudTable[i].entry) return static_cast<uint16_t>(i);
  }
  return 6;
}

}  // namespace

uint16_t FormatIndexOf(const SerialSettings& settings, uint16_t current) {
  if (settings.dataBits == 1) return settings.parity == 1 ? 3 : settings.parity == 2 ? 4 : 2;
  if (settings.parity == 1) return 0;
  if (settings.parity == 2) return 1;
  return current;
}

SerialSettings ParseComModeString(std::u16string_view text) {
  const std::vector<std::u16string_view> fields = SplitAtCommas(text);
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::u16string_view{}; };
  SerialSettings s;
  s.baudIndex = BaudIndexOf(field(0));
  s.parity = field(1) == u"e" ? 1 : field(1) == u"o" ? 2 : 0;
  s.dataBits = field(2) == u"7" ? 0 : 1;
  // Field 3 is skipped; flow control is the fifth field, as in "115200,n,8,1,p".
  s.flow = field(4) == u"x" ? 1 : 0;
  // 7 data bits without parity read as the odd format.
  s.formatIndex = FormatIndexOf(s, 1);
  return s;
}

std::u16string BuildComModeString(const SerialSettings& settings) {
  // An index outside the table is replaced by 2 first, since FormatIndexOf may return it unchanged
  // and it then selects a table row.
  const uint16_t format = FormatIndexOf(settings, settings.formatIndex < kFormatTable.size()
                                                      ? settings.formatIndex
                                                      : uint16_t{2});
  std::u16string text(kBaudTable[settings.baudIndex < kBaudTable.size() ? settings.baudIndex : 6].entry);
  text += u',';
  text += kFormatTable[format].entry;
  text += u',';
  text += kFlowTable[settings.flow == 1 ? 1 : 0].entry;
  return text;
}

}  // namespace rz::utility
