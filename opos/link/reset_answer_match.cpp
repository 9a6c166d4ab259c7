/*
 * Matches by position; in restart mode the recursion ends after one step, because matched_ is then
 * 0.
 */
#include "opos/link/reset_answer_match.h"

namespace rz::opos {

bool AnswerMatch::Feed(std::uint8_t byte) {
  if (Complete()) return false;
  if (byte == answer_[matched_]) {
    ++matched_;
    return true;
  }
  if (onMismatch_ == OnMismatch::kKeepPosition || matched_ == 0) return false;
  matched_ = 0;
  return Feed(byte);
}

}  // namespace rz::opos
