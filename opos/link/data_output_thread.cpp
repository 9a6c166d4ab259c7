// The data-output thread of the serial link: takes each request, hands its bytes to the
// send thread, waits for the outcome and tells the caller; raises error events for failed
// asynchronous output and watches the print-completion wait queue.
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"

namespace rz::opos {
namespace {

std::uint64_t Now() { return GetTickCount64(); }

}  // namespace

std::vector<std::uint8_t> CCommDevice::WithProcessIdRequest(const COutputRequest& request) {
  std::vector<std::uint8_t> bytes = request.bytes;
  const ProcessIdRequest processId = MakeProcessIdRequest(request.outputId, request.wantsCompletion);
  bytes.insert(bytes.end(), processId.begin(), processId.end());
  return bytes;
}

void CCommDevice::DoDataOutputThreadSerial(const win32::StopFlag& stop) {
  log_.Info("CCommDevice::DoDataOutputThreadSerial");
  OutputOwner* last = nullptr;
  DiscardKeptData();
  while (!stop.IsSet()) {
    if (auto request = GetNextOutputData(last)) {
      QueueForCompletion(*request);
      const std::int32_t result = SendAndWaitSerial(*request);
      FinishRequest(std::move(request), result, last, stop);
    }
    WatchWaitQueue(stop);
  }
  log_.Info("CCommDevice::DoDataOutputThreadSerial Exit");
}

// A request that wants completion waits in the print-completion wait queue for its answer.
void CCommDevice::QueueForCompletion(const COutputRequest& request) {
  if (!request.wantsCompletion) return;
  queues_.AddWaitEntry(request, Now());
  log_.Info(LogText("印刷完了待ちキューAddHead(OutputID=%d)", static_cast<int>(request.outputId)));
}

// Steps 6 and 7: the result of one request (0, an error type, or 10 for no answer in time).
std::int32_t CCommDevice::SendAndWaitSerial(const COutputRequest& request) {
  SetSendError(0);
  if (const std::int32_t error = deviceState_->GetErrorType()) return error;
  if (PortHandle() == nullptr) return kErrorPowerOff;  // a closed port sends nothing: no success
  SetOutputComplete(0);
  SetSendAbort(0);
  SetAnswerReceived(request.wantsCompletion ? 1 : 0);
  {
    win32::Lock lock(sendListLock_);
    sendList_ = WithProcessIdRequest(request);
  }
  const auto abortWith = [this](std::int32_t error) {
    SetSendAbort(1);
    return error;
  };
  for (;;) {  // until the send thread has taken it
    {
      win32::Lock lock(sendListLock_);
      if (!sendList_) break;
    }
    Sleep(1);
  }
  if (const std::int32_t error = deviceState_->GetErrorType()) return abortWith(error);
  while (GetOutputComplete() != 1) {
    if (const std::int32_t error = GetSendError()) return error;
    Sleep(1);
    if (const std::int32_t error = deviceState_->GetErrorType()) return abortWith(error);
    // A send given up for power off leaves output-complete at 0; the power flag ends the wait
    // even when the device state has not (yet) seen the printer go off.
    if (GetPowerFlag() == 0 && GetSendError() == 0 && GetOutputComplete() != 1) return abortWith(kErrorPowerOff);
  }
  const std::uint64_t start = Now();
  for (;;) {
    if (Now() - start > sendTimeout_) return abortWith(kErrorTimeout);
    if (const std::int32_t error = deviceState_->GetErrorType()) return abortWith(error);
    if (const std::int32_t error = GetSendError()) return error;
    if (GetAnswerReceived() == 1) return kErrorNone;
    Sleep(1);
  }
}

void CCommDevice::FinishRequest(std::unique_ptr<COutputRequest> request, std::int32_t result, OutputOwner*& last,
                                const win32::StopFlag& stop) {
  SetOutputComplete(1);
  if (result != kErrorNone && request->kind == kNotifyAsync) {
    AskApplication(result, request->serviceObject, stop);
  } else {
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

// Raises the error event and acts on the answer: retry resends every waiting request,
// clear drops them (no OutputComplete follows for them). While the application thinks, the
// USB and parallel link go on reading the printer's answers.
void CCommDevice::AskApplication(std::int32_t errorType, OutputOwner* serviceObject, const win32::StopFlag& stop) {
  OutputOwner* owner = serviceObject != nullptr ? serviceObject : outputOwner_;
  std::function<void()> poll;
  if (!IsSerialLink()) poll = [this] { RecvDataLocked(); };
  const bool retry = owner != nullptr && deviceState_->RaiseErrorEvent(errorType, owner->StateClient(), stop, poll);
  if (retry) {
    log_.Info(LogText("  DataCount %d", queues_.RetryWaitQueue()));
  } else {
    queues_.ClearWaitQueue();
  }
}

void CCommDevice::WatchWaitQueue(const win32::StopFlag& stop) {
  const auto oldest = queues_.OldestWaiting();
  if (!oldest) return;
  if (const std::int32_t error = deviceState_->GetErrorType()) {
    AskApplication(error, oldest->serviceObject, stop);
  } else if (Now() - oldest->stamp > sendTimeout_) {
    log_.Error(LogText("タイムアウトしたOutputID = %d", static_cast<int>(oldest->outputId)));
    AskApplication(kErrorTimeout, oldest->serviceObject, stop);
  }
}

}  // namespace rz::opos
