#include "answer_gate.h"

#include <algorithm>

namespace rzsim {

void AnswerGate::Release(TimePoint now) {
  mode_ = Mode::Normal;
  std::vector<Output> held;
  held.swap(held_);
  for (auto& output : held) Pass(std::move(output), now);
}

void AnswerGate::Normal() {
  mode_ = Mode::Normal;
  delay_ = Milliseconds{0};
  held_.clear();
}

void AnswerGate::Pass(Output answer, TimePoint now) {
  if (mode_ == Mode::Hold) {
    held_.push_back(std::move(answer));
    return;
  }
  // Later answers never overtake earlier ones, even when the delay is shortened meanwhile.
  const TimePoint due = std::max(now + delay_, delayed_.empty() ? now : delayed_.back().due);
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
