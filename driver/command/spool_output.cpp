/*
 * Hands a span to the spooler piece by piece and stops at the first failure; pieces already
 * accepted stay sent.
 */
#include "spool_output.h"

#include <winspool.h>

namespace rz::cmnd {

bool SpoolOutput::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // At most 65536 bytes a call: 150000 bytes go out as 65536, 65536 and 18928.
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 0x10000));
    DWORD written = 0;
    if (!WritePrinter(printer_, const_cast<uint8_t*>(bytes.data()), piece, &written) ||
        written != piece) {
      return false;  // a short write is a failed write
    }
    bytes = bytes.subspan(piece);
  }
  return true;
}

}  // namespace rz::cmnd
