/*
 * Sends each answer into one of two queues: Pass either holds it back, as the mode says, or gives
 * it a due time and leaves it for Due to collect. Due times in the queue never decrease, so its
 * front is the next to leave.
 */
#include "answer_gate.h"

#include <algorithm>

namespace rzsim {

void AnswerGate::Release(TimePoint now) {
  mode_ = Mode::Normal;
  std::vector<Output> held;
  // Runs with the mode already Normal, so Pass queues these answers instead of holding them again.
  held.swap(held_);
  for (auto& output : held) Pass(std::move(output), now);
}

void AnswerGate::Normal() {
  mode_ = Mode::Normal;
  delay_ = Milliseconds{0};
  held_.clear();
}

bool AnswerGate::Holds(const Output& answer) const {
  const Bytes& b = answer.bytes;
  return mode_ == Mode::Hold || (mode_ == Mode::HoldProcessIds && b.size() >= 2 && b[0] == 0x37 && b[1] == 0x22);
}

void AnswerGate::Pass(Output answer, TimePoint now) {
  if (Holds(answer)) {
    held_.push_back(std::move(answer));
    return;
  }
  // Later answers never overtake earlier ones, even when the delay is shortened meanwhile.
  const TimePoint due = std::max(now + delay_, delayed_.empty() ? now : delayed_.back().due);
  // With an answer due at 500 ms, one passed at 100 ms without delay also waits until 500.
  delayed_.push_back({due, std::move(answer)});
}

std::vector<Output> AnswerGate::Due(TimePoint now) {
  std::vector<Output> due;
  while (!delayed_.empty() && delayed_.front().due <= now) {
    due.push_back(std::move(delayed_.front().output));
    delayed_.pop_front();
  }
  return due;
}

bool AnswerGate::NextDue(TimePoint& when) const {
  if (delayed_.empty()) return false;
  when = delayed_.front().due;
  return true;
}

void AnswerGate::Drop() {
  held_.clear();
  delayed_.clear();
}

}  // namespace rzsim
