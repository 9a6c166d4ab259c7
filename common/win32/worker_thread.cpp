/*
 * Starts a worker thread and ends it by request. Start creates the thread, Run hands the stop flag
 * to the body, and Stop sets the flag and polls the handle until Finish can store the exit code. A
 * valid handle is what counts as started, so a finished thread stays started until Stop collects
 * it.
 */
#include "win32/worker_thread.h"

#include <process.h>

#include <utility>

namespace rz::win32 {

bool StopFlag::SleepFor(DWORD ms) const {
  if (IsSet()) return true;
  // The wait result is not needed: after a wake-up, time-out or failure the flag decides.
  WaitOn(wake_.Handle(), ms);
  return IsSet();
}

void StopFlag::Set() {
  // Set before the event, because a woken sleeper reads the flag next.
  flag_.Set(true);
  wake_.Set();
}

void StopFlag::Clear() {
  flag_.Set(false);
  wake_.Reset();
}

WorkerThread::WorkerThread(Body body, int priority) : body_(std::move(body)), priority_(priority) {}

WorkerThread::~WorkerThread() {
  // The body uses members of this object, so it must end before they are destroyed; a body that
  // ignores the flag blocks here.
  if (IsStarted()) Stop();
}

unsigned __stdcall WorkerThread::Run(void* self) {
  auto* thread = static_cast<WorkerThread*>(self);
  return thread->body_(thread->stop_);
}

WorkerThread::StartResult WorkerThread::Start() {
  if (IsStarted()) return StartResult::kAlreadyStarted;
  // Done before the thread exists, or a restarted body would see the old request.
  stop_.Clear();
  SetLastError(ERROR_SUCCESS);
  const uintptr_t created = _beginthreadex(nullptr, 0, &Run, this, CREATE_SUSPENDED, nullptr);
  if (created == 0) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return StartResult::kFailed;
  }
  thread_.Reset(reinterpret_cast<HANDLE>(created));
  SetThreadPriority(thread_.Get(), priority_);
  if (ResumeThread(thread_.Get()) == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    TerminateThread(thread_.Get(), error);  // never ran a line of the body
    thread_.Reset();
    SetLastError(error);
    return StartResult::kFailed;
  }
  return StartResult::kStarted;
}

WorkerThread::StopResult WorkerThread::Stop(const StopOptions& options) {
  if (!IsStarted()) return StopResult::kNotStarted;
  stop_.Set();
  const ULONGLONG begin = GetTickCount64();
  DWORD lastError = ERROR_SUCCESS;
  for (;;) {
    // Waiting on the handle in 100 ms steps: an exit code of STILL_ACTIVE (259) cannot be
    // mistaken for a running thread.
    const DWORD waited = WaitForSingleObject(thread_.Get(), kPollIntervalMs);
    if (waited == WAIT_OBJECT_0) return Finish();
    if (waited == WAIT_FAILED) {
      const DWORD error = GetLastError();
      if (error != lastError && options.onPollError) options.onPollError(error);
      lastError = error;
      // A failed wait returns at once, and without this pause the loop would spin.
      Sleep(kPollIntervalMs);
    }
    // Checked after the wait, so a limit of 250 ends at about 300 ms.
    if (options.limitMs && GetTickCount64() - begin >= *options.limitMs) {
      return StopResult::kTimedOut;
    }
  }
}

WorkerThread::StopResult WorkerThread::Finish() {
  DWORD code = 0;
  exitCode_ = GetExitCodeThread(thread_.Get(), &code) ? std::optional<DWORD>(code) : std::nullopt;
  thread_.Reset();
  return StopResult::kEnded;
}

}  // namespace rz::win32
