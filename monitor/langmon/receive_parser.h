#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "status_codes.h"

namespace rz::zenqlm {

// Finds the printer's automatic status blocks in what it sends back. The state carries over
// from one Feed to the next, so a block split across two reads is still found.
class ReceiveParser {
 public:
  // Takes one read; the status of the complete block the parser holds afterwards, if any.
  std::optional<DecodedStatus> Feed(std::span<const std::uint8_t> data);

 private:
  void Take(std::uint8_t byte);

  std::uint8_t open_[4] = {};
  std::size_t openCount_ = 0;  // 0: no block open
  std::uint8_t held_[4] = {};
  bool holds_ = false;  // a complete block not discarded since
};

// The status of a complete automatic status block within one read alone.
std::optional<DecodedStatus> AutoStatusOfRead(std::span<const std::uint8_t> data);

// A read that carries the service object's process-id answer (37 22 ...): dropped whole.
bool IsProcessIdAnswer(std::span<const std::uint8_t> data);

// Real-time status answers collected over the reads of one idle poll, in order, at most 4.
class RealTimeAnswers {
 public:
  // Adds the answer bytes of one read; how many it added.
  std::size_t Take(std::span<const std::uint8_t> data);
  std::size_t Count() const { return count_; }
  bool Complete() const { return count_ == 4; }
  DecodedStatus Decode() const { return DecodeRealTimeStatus(answers_); }

 private:
  std::uint8_t answers_[4] = {};
  std::size_t count_ = 0;
};

inline constexpr std::uint8_t kXon = 0x11;
inline constexpr std::uint8_t kXoff = 0x13;

}  // namespace rz::zenqlm

namespace rz::zenqlm {

// Answers GetPrinterDataFromPort waits for.
// Settings ready (3B 33 00) somewhere in a read.
bool HoldsSettingsReady(std::span<const std::uint8_t> data);
// The paper-layout answer: more than 14 bytes beginning 37 39.
bool IsPaperInformationAnswer(std::span<const std::uint8_t> data);
// The fixed-value answer: at least 2 bytes beginning 37 60.
bool IsReadFixAnswer(std::span<const std::uint8_t> data);

}  // namespace rz::zenqlm
