/*
 * Takes output requests from the queues, reports how their sending ended and watches those that
 * wait for the printer's answer. A failed asynchronous request, a printer error and an overdue
 * answer all lead to one error event, whose outcome retries or clears the wait queue. Queuing
 * comes before finishing, because finishing restarts the waiting time of the queued entry.
 */
#include "opos/link/request_completion.h"

#include <windows.h>

#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/link/print_data.h"

namespace rz::opos {
namespace {

std::uint64_t Now() { return GetTickCount64(); }

}  // namespace

// Works on a copy, so the request's own bytes stay without the trailer and a second call does not
// add it twice.
std::vector<std::uint8_t> RequestCompletion::WithProcessIdRequest(const COutputRequest& request) {
  std::vector<std::uint8_t> bytes = request.bytes;
  const ProcessIdRequest processId = MakeProcessIdRequest(request.outputId, request.wantsCompletion);
  bytes.insert(bytes.end(), processId.begin(), processId.end());
  return bytes;
}

void RequestCompletion::QueueForCompletion(const COutputRequest& request) const {
  if (!request.wantsCompletion) return;
  queues_.AddWaitEntry(request, Now());
  log_.Info(LogText("印刷完了待ちキューAddHead(OutputID=%d)", static_cast<int>(request.outputId)));
}

void RequestCompletion::FinishRequest(std::unique_ptr<COutputRequest> request, std::int32_t result,
                                      OutputOwner*& last, const win32::StopFlag& stop) const {
  // An asynchronous failure goes to the error event alone, with no callback or notice. A failure
  // of another kind takes the other branch and gets its result through the slot.
  if (result != kErrorNone && request->kind == kNotifyAsync) {
    AskApplication(result, request->serviceObject, stop);
  } else {
    // The time-out counts from here, after the send, not from when the entry was queued.
    if (queues_.RestampNewest(request->outputId, Now())) {
      log_.Info(LogText("印刷完了待ちキュー(OutputID=%d)時間再設定", static_cast<int>(request->outputId)));
    }
    if (request->block) request->block->Callback(kCallbackHandled);
    if (request->kind == kNotifyAsync) {
      if (request->serviceObject != nullptr) {
        request->serviceObject->PostNotice(request->message, request->wParam, request->outputId);
      }
    } else if (request->slot) {
      request->slot->Store(result);
    }
  }
  if (request->serviceObject != nullptr) last = request->serviceObject;
}

void RequestCompletion::AskApplication(std::int32_t errorType, OutputOwner* serviceObject,
                                       const win32::StopFlag& stop) const {
  OutputOwner* owner = serviceObject != nullptr ? serviceObject : defaultOwner_;
  const bool retry =
      owner != nullptr && deviceState_.RaiseErrorEvent(errorType, owner->StateClient(), stop, pollWhileAsking_);
  if (retry) {
    log_.Info(LogText("  DataCount %d", queues_.RetryWaitQueue()));
  } else {
    queues_.ClearWaitQueue();
  }
}

void RequestCompletion::WatchWaitQueue(const win32::StopFlag& stop) const {
  const auto oldest = queues_.OldestWaiting();
  if (!oldest) return;
  // A printer error is reported before the age is looked at; an entry exactly sendTimeoutMs_ old
  // is not overdue yet.
  if (const std::int32_t error = deviceState_.GetErrorType()) {
    AskApplication(error, oldest->serviceObject, stop);
  } else if (Now() - oldest->stamp > sendTimeoutMs_) {
    log_.Error(LogText("タイムアウトしたOutputID = %d", static_cast<int>(oldest->outputId)));
    AskApplication(kErrorTimeout, oldest->serviceObject, stop);
  }
}

std::unique_ptr<COutputRequest> TakeNextRequest(OutputQueues& queues, OutputOwner* owner, OutputOwner* last,
                                                HANDLE dataReady,
                                                const std::function<void(const std::string&)>& firmware) {
  bool idle = false;
  auto request = queues.TakeNext([&] {
    if (owner != nullptr) owner->SetStateIdle();
    idle = true;
  });
  if (idle) {
    if (last != nullptr) last->PostWhenIdle();
    if (dataReady != nullptr) {
      // Waits at most 1 ms, so the queues can be looked at again even without a signal.
      WaitForSingleObject(dataReady, 1);
      ResetEvent(dataReady);
    }
    return nullptr;
  }
  bool firmwareRun = false;
  const auto update = [&](const std::string& name) {
    firmwareRun = true;
    if (firmware) firmware(name);
  };
  // Null here means the item gave no bytes, not empty queues; a firmware item that ran is still
  // returned to the caller.
  if (!OutputQueues::PrepareBytes(*request, update) && !firmwareRun) return nullptr;
  return request;
}

}  // namespace rz::opos
