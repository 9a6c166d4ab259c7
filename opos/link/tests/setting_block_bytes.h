#pragma once
// Pieces of an expected user-setting block, written out byte by byte.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rz::opos::setting_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// A command's head: GS ( E pL 0 fn.
inline Bytes Head(std::uint8_t pL, std::uint8_t fn) { return {0x1D, 0x28, 0x45, pL, 0x00, fn}; }
// A memory switch: its number and its eight characters.
inline Bytes Sw(std::uint8_t number, const char* bits) {
  Bytes out{number};
  for (const char* p = bits; *p; ++p) out.push_back(static_cast<std::uint8_t>(*p));
  return out;
}
inline const Bytes kEnter = {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 'I', 'N'};
inline const Bytes kLeave = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 'O', 'U', 'T'};

}  // namespace rz::opos::setting_bytes
