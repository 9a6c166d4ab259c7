#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "opos/link/link_log.h"
#include "win32/worker_thread.h"

namespace rz::opos {

// One worker thread of a link object: started suspended and then resumed; stopped by its
// stop flag and an exit-code poll every 100 ms, with no time limit. The stop logs the
// thread's success text, and its failure text once per distinct error of the poll.
class LinkThread {
 public:
  using Body = std::function<void(const win32::StopFlag&)>;

  LinkThread(std::string_view successText, std::string_view failureFormat)
      : successText_(successText), failureFormat_(failureFormat) {}

  // 0 started or already running, 2 the thread could not be created.
  int Start(Body body);
  // 0 always; returns once the thread has ended. `whileRunning` runs after every poll that
  // still finds it running (it may free what the thread waits for).
  int Stop(const LinkLog& log, const std::function<void()>& whileRunning = nullptr);
  bool IsRunning() const { return thread_ != nullptr; }

 private:
  std::string_view successText_;
  std::string_view failureFormat_;
  std::unique_ptr<win32::WorkerThread> thread_;
};

}  // namespace rz::opos
