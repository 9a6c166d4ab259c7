#pragma once
// The time the setup tool's waits count: milliseconds and pauses. Tests give a clock whose
// pauses pass at once.
#include <cstdint>

namespace rz::setup {

class SetupClock {
 public:
  virtual ~SetupClock() = default;
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(unsigned ms) = 0;
};

// The system's clock: the performance counter and Sleep.
SetupClock& SystemClock();

}  // namespace rz::setup
