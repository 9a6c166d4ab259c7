#pragma once
#include <windows.h>

#include <atomic>

namespace rz::standins {

// The clock of the language monitor's limited waits (a job's lock, a port's threads). Running,
// they are real waits. Held, no time passes on its own: a wait ends when its object is signalled
// or when the test lets its limit pass, so a test sees what happens in and after a 30 s wait
// without waiting that long.
class LimitedWaits {
 public:
  static LimitedWaits& Instance();

  void Hold(bool hold);
  // Waits now blocked on a held clock.
  int Waiting() const { return waiting_; }
  // Lets the limit of every wait now blocked pass: they answer WAIT_TIMEOUT.
  void PassLimit();

  static DWORD WINAPI Wait(HANDLE object, DWORD limitMs);

 private:
  LimitedWaits();
  std::atomic<bool> held_{false};
  std::atomic<int> waiting_{0};
  HANDLE limitPassed_;
};

}  // namespace rz::standins
