#pragma once
#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace rz::standins {

// The clock of the language monitor's limited waits (a job's lock, a port's threads). Running,
// they are real waits. Held, no time passes on its own: a wait ends when its object is signalled
// or when the test lets its limit pass, so a test sees what happens in and after a 30 s wait
// without waiting that long.
class LimitedWaits {
 public:
  static LimitedWaits& Instance();

  // Letting the clock run again lets the limit of every wait blocked on it pass.
  void Hold(bool hold);
  // Waits now blocked on a held clock.
  int Waiting() const;
  // Lets the limit of every wait now blocked pass: they answer WAIT_TIMEOUT. Returns when they
  // have all returned; a wait that begins meanwhile is not passed.
  void PassLimit();

  static DWORD WINAPI Wait(HANDLE object, DWORD limitMs);

 private:
  // The waits blocked since the last PassLimit; its event ends them.
  struct Round {
    Round();
    ~Round();
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;
    HANDLE limitPassed;
    int waiting = 0;
  };

  LimitedWaits();
  // The round a new wait joins; none when the clock runs.
  std::shared_ptr<Round> Join(DWORD limitMs);
  void Leave(Round& round);

  mutable std::mutex mutex_;
  std::condition_variable left_;
  bool held_ = false;
  std::shared_ptr<Round> round_;
};

}  // namespace rz::standins
