#pragma once
// Answers on their way out: sent at once, later, or kept back, as a test asks.
#include <chrono>
#include <deque>
#include <vector>

#include "bytes.h"

namespace rzsim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Milliseconds = std::chrono::milliseconds;

// Bytes for one link, or for every link (kAllLinks).
struct Output {
  static constexpr int kAllLinks = -1;
  int link = kAllLinks;
  Bytes bytes;
};

class AnswerGate {
 public:
  enum class Mode { Normal, Hold, HoldProcessIds };

  void Hold() { mode_ = Mode::Hold; }
  // Keeps back only the answers to process-id requests (37 22 ...).
  void HoldProcessIds() { mode_ = Mode::HoldProcessIds; }
  // Sends what was held (each after the set delay, counted from now) and stops holding.
  void Release(TimePoint now);
  // Stops holding and delaying; what was held is dropped.
  void Normal();
  void SetDelay(Milliseconds delay) { delay_ = delay; }

  Mode CurrentMode() const { return mode_; }
  Milliseconds Delay() const { return delay_; }
  std::size_t HeldCount() const { return held_.size(); }

  void Pass(Output answer, TimePoint now);
  // Answers whose time has come, in order.
  std::vector<Output> Due(TimePoint now);
  // When the next delayed answer falls due, if any is waiting.
  bool NextDue(TimePoint& when) const;
  // A restart or power loss: nothing on its way survives.
  void Drop();

 private:
  struct Delayed {
    TimePoint due;
    Output output;
  };
  bool Holds(const Output& answer) const;

  Mode mode_ = Mode::Normal;
  Milliseconds delay_{0};
  std::vector<Output> held_;
  std::deque<Delayed> delayed_;
};

}  // namespace rzsim
