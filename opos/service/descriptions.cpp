/*
 * Overlays a service object's descriptions with looked-up values, handing each present value over
 * as the fallback, so a missing key changes nothing beyond the length cut.
 */
#include "opos/service/descriptions.h"

#include <string>

#include "opos/link/decimal_text.h"

namespace rz::opos {
namespace {

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

void Override(std::string& field, const IniLookup& lookup, std::string_view key) {
  field = CutToLength(lookup(key, field), kOposdefMaxLength);
}

}  // namespace

std::string CutToLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = 0;
  while (end < maxBytes) {
    // Steps by whole characters: for "A" followed by two double-byte characters and maxBytes 4,
    // end goes 0, 1, 3 and stops, as 3 + 2 exceeds 4.
    const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return std::string(text.substr(0, end));
}

void ApplyOposdefIni(ServiceDescriptions& descriptions, const IniLookup& lookup) {
  Override(descriptions.serviceObjectDescription, lookup, "ServiceObjectDescription");
  // The number passes through text so that it shares the lookup's fallback and the length cut.
  const std::string version = lookup("ServiceObjectVersion", std::to_string(descriptions.serviceObjectVersion));
  descriptions.serviceObjectVersion = ParseDecimal(CutToLength(version, kOposdefMaxLength));
  Override(descriptions.deviceDescription, lookup, "DeviceDescription");
  Override(descriptions.deviceName, lookup, "DeviceName");
}

}  // namespace rz::opos
