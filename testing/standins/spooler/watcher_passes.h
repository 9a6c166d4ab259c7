#pragma once
#include <windows.h>

#include <atomic>

namespace rz::standins {

// The language monitor's port watchers, seen through their pause before each idle pass: a test
// counts the pauses begun to know that a pass has ended, instead of sleeping for a few periods.
class WatcherPasses {
 public:
  static WatcherPasses& Instance();

  // Pauses begun in this process so far (by every port's watcher).
  int PausesBegun() const { return begun_; }

  static DWORD WINAPI Pause(HANDLE wake, DWORD periodMs);

 private:
  WatcherPasses() = default;
  std::atomic<int> begun_{0};
};

}  // namespace rz::standins
