#pragma once
// The utility's view of an open printer port, as the exchanges use it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rz::utility {

using Bytes = std::vector<uint8_t>;

// Read modes, set by a caller for one read.
enum ReadMode : unsigned { kReadPlain = 0, kReadExtend = 1, kReadSingleByte = 2, kReadAnyData = 4 };

// Error codes of the port layer.
enum PortError : int {
  kWriteFailed = -6, kReadFailed = -7, kNoAnswer = -9, kPortNotOpen = -10, kBadAnswer = -12,
  kTooManyKeys = -24, kCoverOpen = -32, kPaperEnd = -33, kCutterError = -34, kOtherPrinterError = -35
};

class PrinterIo {
 public:
  virtual ~PrinterIo() = default;
  // 0 or kWriteFailed.
  virtual int Write(const Bytes& data) = 0;
  // 0, kReadFailed or kNoAnswer; `answer` holds the bytes of the last read (at most `capacity`).
  virtual int Read(size_t capacity, unsigned modes, Bytes& answer) = 0;
  // Waits while the user interface stays alive.
  virtual void Wait(uint32_t milliseconds) = 0;
};

}  // namespace rz::utility
