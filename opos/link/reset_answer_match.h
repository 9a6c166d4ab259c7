#pragma once
#include <cstddef>
#include <cstdint>

#include "opos/link/reset_frames.h"

namespace rz::opos {

// Finds a fixed printer answer in the bytes read one at a time. Feed tells whether the byte
// became part of the answer (else it is dropped); Complete once all of it has come.
class AnswerMatch {
 public:
  // How a byte that does not fit is treated.
  enum class OnMismatch {
    kKeepPosition,  // dropped; matching goes on where it was (the RESET3 answer)
    kRestart,       // the match starts again and the byte is tried as its first (the power-on notice)
  };
  AnswerMatch(const std::uint8_t* answer, std::size_t length, OnMismatch onMismatch)
      : answer_(answer), length_(length), onMismatch_(onMismatch) {}

  bool Feed(std::uint8_t byte);
  bool Complete() const { return matched_ == length_; }
  std::size_t Matched() const { return matched_; }

 private:
  const std::uint8_t* answer_;
  std::size_t length_;
  OnMismatch onMismatch_;
  std::size_t matched_ = 0;
};

inline constexpr std::uint8_t kPowerOnNotice[] = {0x3B, 0x31, 0x00};

// 3B 33 00, the answer to RESET3; a stray byte between its bytes is dropped.
inline AnswerMatch Reset3AnswerMatch() {
  return AnswerMatch(kReset3Answer, sizeof kReset3Answer, AnswerMatch::OnMismatch::kKeepPosition);
}
// 3B 31 00, the notice of a printer that has (re)started; a byte that breaks it starts again.
inline AnswerMatch PowerOnNoticeMatch() {
  return AnswerMatch(kPowerOnNotice, sizeof kPowerOnNotice, AnswerMatch::OnMismatch::kRestart);
}

}  // namespace rz::opos
