#pragma once
// Splits a byte stream, fed in chunks of any size, into commands of their exact lengths.
#include <cstdint>
#include <functional>

#include "bytes.h"
#include "command.h"
#include "command_shape.h"

namespace rzsim {

class CommandParser {
 public:
  using Sink = std::function<void(Command&&)>;

  // Commands longer than `maxStored` bytes keep only their first `maxStored` bytes.
  explicit CommandParser(Sink sink, std::size_t maxStored = 64u << 20);

  // Parses the chunk; every command completed by it goes to the sink in order. Text is passed on
  // at the end of each chunk, so a text run split across chunks arrives as several Text commands.
  void Feed(ByteView chunk, int link = 0);
  // Forgets a command that is only partly received.
  void Reset();
  // True while a command has begun and is not complete.
  bool InCommand() const { return !pending_.empty() || expected_ > 0 || untilNul_; }

 private:
  void Consume(ByteView data);
  std::size_t TakeBulk(ByteView data);
  std::size_t TakeUntilNul(ByteView data);
  std::size_t TakeText(ByteView data);
  void Classify();
  void Store(ByteView bytes);
  void Emit();
  void EmitUnknownFirstByte();
  void FlushText();

  Sink sink_;
  std::size_t maxStored_;
  int link_ = 0;
  Bytes text_;
  Command current_;             // the command being collected
  Bytes pending_;               // its first bytes while its shape is not known
  std::uint64_t expected_ = 0;  // its full length once known
  std::uint64_t received_ = 0;  // bytes of it received so far
  bool untilNul_ = false;
};

}  // namespace rzsim
