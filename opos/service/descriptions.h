#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rz::opos {

// The descriptive properties a service object takes from its string resources and then
// from the [Printer SO] section of "oposdef.ini" beside the library.
struct ServiceDescriptions {
  std::string serviceObjectDescription;
  std::int32_t serviceObjectVersion = 0;
  std::string deviceDescription;
  std::string deviceName;
};

inline constexpr std::string_view kOposdefIniName = "oposdef.ini";
inline constexpr std::string_view kOposdefPrinterSection = "Printer SO";
// Longest INI text taken (the rest of a longer value is cut off).
inline constexpr std::size_t kOposdefMaxLength = 79;

// Reads one key of the [Printer SO] section; `fallback` when the file or the key is missing.
using IniLookup = std::function<std::string(std::string_view key, const std::string& fallback)>;

// Overrides each description with its INI value, cut to kOposdefMaxLength bytes.
void ApplyOposdefIni(ServiceDescriptions& descriptions, const IniLookup& lookup);

// `text` cut to at most `maxBytes` bytes without splitting a code page 932 character.
std::string CutToLength(std::string_view text, std::size_t maxBytes);

}  // namespace rz::opos
