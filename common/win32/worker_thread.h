#pragma once
#include <windows.h>

#include <functional>
#include <optional>

#include "win32/guarded.h"
#include "win32/named_objects.h"
#include "win32/unique_handle.h"

namespace rz::win32 {

// The stop request of a worker thread, read by its body.
class StopFlag {
 public:
  bool IsSet() const { return flag_.Get(); }
  // Sleeps up to `ms`, waking early when the flag is set; returns IsSet().
  bool SleepFor(DWORD ms) const;

 private:
  friend class WorkerThread;
  void Set();
  void Clear();

  Guarded<bool> flag_{false};
  NamedEvent wake_{"", true, false};
};

// A worker thread that is created suspended and then resumed. Stop() sets the stop flag
// under its lock and checks every 100 ms whether the thread has ended. Start and Stop
// belong to one controlling thread; the body runs on the worker.
class WorkerThread {
 public:
  using Body = std::function<DWORD(const StopFlag&)>;

  enum class StartResult { kStarted, kAlreadyStarted, kFailed };
  enum class StopResult { kNotStarted, kEnded, kTimedOut };

  struct StopOptions {
    std::optional<DWORD> limitMs;                // none: wait as long as it takes
    std::function<void(DWORD error)> onPollError;  // once per distinct error of the poll
  };

  static constexpr DWORD kPollIntervalMs = 100;

  explicit WorkerThread(Body body, int priority = THREAD_PRIORITY_NORMAL);
  // Stops the thread (without a limit) when it is still started.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // kAlreadyStarted while a thread started earlier has not been stopped (even if it ended).
  // kFailed leaves GetLastError() set.
  StartResult Start();
  // kTimedOut only with a limit: the thread keeps running and stays started.
  StopResult Stop(const StopOptions& options);
  StopResult Stop() { return Stop(StopOptions{}); }

  bool IsStarted() const { return thread_.IsValid(); }
  const StopFlag& Flag() const { return stop_; }
  // Exit code of the thread that Stop() saw end last.
  std::optional<DWORD> LastExitCode() const { return exitCode_; }

 private:
  static unsigned __stdcall Run(void* self);
  StopResult Finish();

  Body body_;
  int priority_;
  StopFlag stop_;
  UniqueHandle thread_;
  std::optional<DWORD> exitCode_;
};

}  // namespace rz::win32
