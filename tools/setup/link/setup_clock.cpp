/*
 * Gives the setup tool one process-wide clock. Its milliseconds come from the performance counter,
 * so only the difference between two readings has a meaning.
 */
#include "setup_clock.h"

#include <windows.h>

namespace rz::setup {
namespace {

class PerformanceClock : public SetupClock {
 public:
  PerformanceClock() { QueryPerformanceFrequency(&frequency_); }
  std::uint64_t NowMs() override {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Multiplying first keeps fractions of a second: 15000 ticks at 10000000 per second give 1 ms.
    return static_cast<std::uint64_t>(now.QuadPart) * 1000u / static_cast<std::uint64_t>(frequency_.QuadPart);
  }
  void SleepMs(unsigned ms) override { Sleep(ms); }

 private:
  LARGE_INTEGER frequency_{};
};

}  // namespace

SetupClock& SystemClock() {
  static PerformanceClock clock;
  return clock;
}

}  // namespace rz::setup
