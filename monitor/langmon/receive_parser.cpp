/*
 * Picks status bytes and answers out of the printer's raw input by fixed bit patterns.
 * ReceiveParser carries a four-byte block across reads and RealTimeAnswers gathers single bytes,
 * while the other functions judge one read alone.
 */
#include "receive_parser.h"

#include <cstring>

namespace rz::zenqlm {
namespace {

// The mask keeps bits 7, 4, 1 and 0: 0x14 gives 0x10 and opens a block, while 0x12 stays 0x12 and
// is a real-time answer.
bool StartsBlock(std::uint8_t b) { return (b & 0x93) == 0x10; }
bool ContinuesBlock(std::uint8_t b) { return (b & 0x90) == 0; }
bool IsRealTimeAnswer(std::uint8_t b) { return (b & 0x93) == 0x12; }

}  // namespace

void ReceiveParser::Take(std::uint8_t b) {
  // These bytes fit neither test below, so without this line one arriving inside a block would
  // discard it.
  if (b == kXon || b == kXoff) return;
  // A start byte begins the open block anew, but a held block stays until the next one is
  // complete.
  if (StartsBlock(b)) {
    open_[0] = b;
    openCount_ = 1;
    return;
  }
  if (openCount_ > 0 && ContinuesBlock(b)) {
    if (openCount_ == 4) return;  // a complete block ignores further such bytes
    open_[openCount_++] = b;
    if (openCount_ == 4) {
      std::memcpy(held_, open_, sizeof held_);
      holds_ = true;
    }
    return;
  }
  // A byte that fits neither case, such as 0x80, or 0x00 with no block open, drops the held block
  // too.
  openCount_ = 0;
  holds_ = false;
}

std::optional<DecodedStatus> ReceiveParser::Feed(std::span<const std::uint8_t> data) {
  for (std::uint8_t b : data) Take(b);
  if (!holds_) return std::nullopt;
  return DecodeAutoStatus(held_);
}

std::optional<DecodedStatus> AutoStatusOfRead(std::span<const std::uint8_t> data) {
  ReceiveParser fresh;
  return fresh.Feed(data);
}

bool IsProcessIdAnswer(std::span<const std::uint8_t> data) {
  for (std::size_t i = 1; i < data.size(); ++i) {
    if (data[i - 1] == 0x37 && data[i] == 0x22) return true;
  }
  return false;
}

std::size_t RealTimeAnswers::Take(std::span<const std::uint8_t> data) {
  std::size_t added = 0;
  for (std::uint8_t b : data) {
    if (count_ == 4) break;
    if (!IsRealTimeAnswer(b)) continue;
    answers_[count_++] = b;
    ++added;
  }
  return added;
}

}  // namespace rz::zenqlm

namespace rz::zenqlm {

bool HoldsSettingsReady(std::span<const std::uint8_t> data) {
  for (std::size_t i = 2; i < data.size(); ++i) {
    if (data[i - 2] == 0x3B && data[i - 1] == 0x33 && data[i] == 0x00) return true;
  }
  return false;
}

bool IsPaperInformationAnswer(std::span<const std::uint8_t> data) {
  return data.size() > 14 && data[0] == 0x37 && data[1] == 0x39;
}

bool IsReadFixAnswer(std::span<const std::uint8_t> data) {
  return data.size() >= 2 && data[0] == 0x37 && data[1] == 0x60;
}

}  // namespace rz::zenqlm
