// The data-output thread of the serial link: takes each request, hands its bytes to the
// send thread, waits for the outcome and tells the caller; raises error events for failed
// asynchronous output and watches the print-completion wait queue.
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/link/request_completion.h"

namespace rz::opos {
namespace {

std::uint64_t Now() { return GetTickCount64(); }

}  // namespace

std::vector<std::uint8_t> CCommDevice::WithProcessIdRequest(const COutputRequest& request) {
  return RequestCompletion::WithProcessIdRequest(request);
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

void CCommDevice::QueueForCompletion(const COutputRequest& request) { Completion().QueueForCompletion(request); }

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
  handOver_.ListFilled();
  const auto abortWith = [this](std::int32_t error) {
    SetSendAbort(1);
    return error;
  };
  for (;;) {  // until the send thread has taken it
    {
      win32::Lock lock(sendListLock_);
      if (!sendList_) break;
    }
    handOver_.AwaitProgress();
  }
  if (const std::int32_t error = deviceState_->GetErrorType()) return abortWith(error);
  while (GetOutputComplete() != 1) {
    if (const std::int32_t error = GetSendError()) return error;
    handOver_.AwaitProgress();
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
    handOver_.AwaitProgress();
  }
}

void CCommDevice::FinishRequest(std::unique_ptr<COutputRequest> request, std::int32_t result, OutputOwner*& last,
                                const win32::StopFlag& stop) {
  SetOutputComplete(1);
  Completion().FinishRequest(std::move(request), result, last, stop);
}

// While the application thinks, the USB and parallel link go on reading the printer's answers.
void CCommDevice::AskApplication(std::int32_t errorType, OutputOwner* serviceObject, const win32::StopFlag& stop) {
  Completion().AskApplication(errorType, serviceObject, stop);
}

void CCommDevice::WatchWaitQueue(const win32::StopFlag& stop) { Completion().WatchWaitQueue(stop); }

RequestCompletion CCommDevice::Completion() {
  RequestCompletion completion(queues_, *deviceState_, log_, outputOwner_, sendTimeout_);
  if (!IsSerialLink()) completion.SetPollWhileAsking([this] { RecvDataLocked(); });
  return completion;
}

}  // namespace rz::opos
