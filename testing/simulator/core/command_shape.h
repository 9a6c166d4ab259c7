#pragma once
// How long a command is, judged from its first bytes.
#include <cstdint>

#include "bytes.h"
#include "command.h"

namespace rzsim {

struct CommandShape {
  enum class Kind {
    NeedMore,  // the bytes so far begin a command; its length is not known yet
    Complete,  // a command of `length` bytes (possibly more than the bytes seen so far)
    UntilNul,  // a command whose data, after a header of `length` bytes, runs up to and including a NUL
    Unknown,   // the first byte begins no known command
  };
  Kind kind = Kind::NeedMore;
  CommandId id = CommandId::Unknown;
  std::uint64_t length = 0;
};

// The shape of the command that `prefix` (at least one byte, not text) begins.
CommandShape ShapeOf(ByteView prefix);

// Bytes that stand for themselves as printable text.
inline bool IsTextByte(std::uint8_t b) { return b >= 0x20 && b != 0x7F; }

}  // namespace rzsim
