/*
 * Rescans the whole buffer after each read and, while the answer is unfinished, counts the read
 * against one of two limits. Nothing clears the buffer or the counters, so one object serves one
 * answer.
 */
#include "opos/link/serial_number_reader.h"

namespace rz::opos {

SerialNumberReader::Outcome SerialNumberReader::AddRead(const std::uint8_t* data, std::size_t length) {
  if (data != nullptr) buffer_.append(reinterpret_cast<const char*>(data), length);
  const Outcome outcome = Scan();
  if (outcome != Outcome::kNeedMore) return outcome;
  if (!answerSeen_) return ++readsWithoutAnswer_ >= kReadsWithoutAnswer ? Outcome::kFailed : Outcome::kNeedMore;
  // The read that brought "7a" counts as 1, so the fifth read after it makes 6 and fails unless it
  // completes the number.
  return ++readsSinceAnswer_ > kReadsForEnd ? Outcome::kFailed : Outcome::kNeedMore;
}

SerialNumberReader::Outcome SerialNumberReader::Scan() {
  const std::size_t start = buffer_.find("7a");
  if (start == std::string::npos) return Outcome::kNeedMore;
  answerSeen_ = true;
  const std::size_t first = start + 2;
  // The explicit length 2 keeps the NUL in the search set; without it the string would end after
  // CR.
  const std::size_t end = buffer_.find_first_of(std::string("\r\0", 2), first);
  if (end == std::string::npos) {
    return buffer_.size() - first > kLongestNumber ? Outcome::kFailed : Outcome::kNeedMore;
  }
  if (end - first > kLongestNumber) return Outcome::kFailed;
  number_ = buffer_.substr(first, end - first);
  return IsUsableSerialNumber(number_) ? Outcome::kComplete : Outcome::kFailed;
}

}  // namespace rz::opos
