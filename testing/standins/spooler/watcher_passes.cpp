/*
 * Counts each pause before its wait begins, so the count includes pauses still waiting.
 */
#include "watcher_passes.h"

namespace rz::standins {

WatcherPasses& WatcherPasses::Instance() {
  static WatcherPasses passes;
  return passes;
}

DWORD WINAPI WatcherPasses::Pause(HANDLE wake, DWORD periodMs) {
  ++Instance().begun_;
  return WaitForSingleObject(wake, periodMs);
}

}  // namespace rz::standins
