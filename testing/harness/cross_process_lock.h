#pragma once
// A lock that test processes of one Wine prefix take in turn: a named mutex, whoever started
// them (two ctest runs of one tree, a test run by hand). A wait longer than 10 s says so on
// stdout, naming the last holder. The holder is recorded under HKCU\Software\RZ240Tests.
//
// Taken again on the owning thread it nests; construct and destroy an object on one thread.
// A process that ends holding it leaves it abandoned, which the next waiter takes as held.
#include <windows.h>

#include <string>

#include "win32/named_objects.h"

namespace rz::harness {

class CrossProcessLock {
 public:
  // `name`: the mutex; `holder`: who takes it, as the wait report of others shows it.
  CrossProcessLock(const std::string& name, const std::string& holder);
  ~CrossProcessLock();
  CrossProcessLock(const CrossProcessLock&) = delete;
  CrossProcessLock& operator=(const CrossProcessLock&) = delete;

  bool Held() const { return held_; }
  // Why the lock is not held (empty when it is).
  const std::string& Error() const { return error_; }

 private:
  std::string name_;
  win32::NamedMutex mutex_;
  bool held_ = false;
  std::string error_;
};

// "process N (Suite.Name)" of the running test, or of `outside` when no test runs.
std::string ThisTestProcess(const std::string& outside = "outside a test");

}  // namespace rz::harness
