#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "opos/link/usb_printer_match.h"

namespace rz::opos {

// Collects the printer's answer to the serial-number request (GS e "READVARI"): "7a", the
// serial number, CR. The reads are gathered in one buffer, so an answer split across reads
// is still found; the number ends at CR or NUL, so an answer that follows is not taken in.
// A number that cannot name a port or registry value (not printable ASCII, or longer than
// kLongestSerialNumber) fails the answer.
class SerialNumberReader {
 public:
  enum class Outcome { kNeedMore, kComplete, kFailed };

  // Reads that may pass without "7a", and further reads allowed for the end of the number.
  static constexpr int kReadsWithoutAnswer = 5;
  static constexpr int kReadsForEnd = 5;
  static constexpr std::size_t kLongestNumber = kLongestSerialNumber;

  // Adds one read (possibly empty) and tells whether the number is complete.
  Outcome AddRead(const std::uint8_t* data, std::size_t length);

  const std::string& SerialNumber() const { return number_; }

 private:
  Outcome Scan();

  std::string buffer_;
  std::string number_;
  int readsWithoutAnswer_ = 0;
  int readsSinceAnswer_ = 0;
  bool answerSeen_ = false;
};

}  // namespace rz::opos
