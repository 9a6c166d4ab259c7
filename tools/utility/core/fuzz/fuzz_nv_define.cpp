// BMP files as the logo page reads them: the size query with and without two colours, and the
// define command of every picture small enough to convert quickly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "nv_define.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  for (bool twoColours : {false, true}) {
    uint32_t room = 0;
    if (rz::utility::MeasureNvPicture(file, twoColours, room) != 0 || room > (1u << 20)) continue;
    rz::utility::Bytes command;
    rz::utility::BuildNvDefineCommand(file, 0x2020, twoColours, twoColours, command);
  }
  return 0;
}
