#pragma once
#include <cstdint>

namespace rz::opos {

inline constexpr std::int32_t kCharacterSetThai = 874;

// Thai base characters and combining marks of character set 874; false under any other set.
bool IsThaiBaseCharacter(std::int32_t characterSet, std::uint8_t byte);
bool IsThaiCombiningMark(std::int32_t characterSet, std::uint8_t byte);

}  // namespace rz::opos
