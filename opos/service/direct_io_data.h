#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rz::opos {

// The bytes of a DirectIO text written as groups "&H" and two hexadecimal digits ("&H1B&H40").
// Characters outside groups are skipped; a character that breaks a group ends it and is not
// looked at again. Nullopt when no byte was decoded.
std::optional<std::vector<std::uint8_t>> BinDataFromText(std::string_view text);

// The bytes of a DirectIO text of hexadecimal digit pairs ("1B40"). Nullopt when the text is
// empty, has an odd length or holds anything but hexadecimal digits.
std::optional<std::vector<std::uint8_t>> HexDataFromText(std::string_view text);

}  // namespace rz::opos
