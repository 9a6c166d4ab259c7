/*
 * Runs a body on one worker thread and blocks in Stop until it has ended; thread_ is set only
 * between a successful Start and the end of Stop, and the methods tell by it whether there is a
 * thread.
 */
#include "opos/link/link_thread.h"

#include <string>

namespace rz::opos {

int LinkThread::Start(Body body) {
  if (thread_ != nullptr) return 0;
  auto thread = std::make_unique<win32::WorkerThread>([body = std::move(body)](const win32::StopFlag& stop) {
    body(stop);
    return DWORD{0};
  });
  if (thread->Start() == win32::WorkerThread::StartResult::kFailed) return 2;
  thread_ = std::move(thread);
  return 0;
}

int LinkThread::Stop(const LinkLog& log, const std::function<void()>& whileRunning) {
  if (thread_ == nullptr) return 0;
  win32::WorkerThread::StopOptions options;
  const std::string format(failureFormat_);
  options.onPollError = [&log, &format](DWORD error) {
    log.Error(LogText(format.c_str(), static_cast<int>(error)));
  };
  // The limit makes Stop return kTimedOut so that whileRunning gets its turn; without a callback
  // none is set, since calling an empty function would throw.
  if (whileRunning) options.limitMs = win32::WorkerThread::kPollIntervalMs;
  while (thread_->Stop(options) == win32::WorkerThread::StopResult::kTimedOut) whileRunning();
  log.Info(successText_);
  thread_.reset();
  return 0;
}

}  // namespace rz::opos
