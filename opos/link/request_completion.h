#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opos/link/link_log.h"
#include "opos/link/output_queues.h"
#include "opos/link/output_request.h"
#include "win32/worker_thread.h"

namespace rz::opos {

class CPrinterDeviceState;

// How a data-output thread finishes its requests, whichever link it serves: the print-
// completion wait queue, the caller's result or notice, and the error event that asks the
// application to retry or clear.
class RequestCompletion {
 public:
  RequestCompletion(OutputQueues& queues, CPrinterDeviceState& deviceState, const LinkLog& log,
                    OutputOwner* const& defaultOwner, std::uint64_t sendTimeoutMs)
      : queues_(queues), deviceState_(deviceState), log_(log), defaultOwner_(defaultOwner),
        sendTimeoutMs_(sendTimeoutMs) {}

  // Runs while an error event waits for the application (the polled links read on meanwhile).
  void SetPollWhileAsking(std::function<void()> poll) { pollWhileAsking_ = std::move(poll); }

  // A request that wants completion waits in the print-completion wait queue for its answer.
  void QueueForCompletion(const COutputRequest& request) const;
  void FinishRequest(std::unique_ptr<COutputRequest> request, std::int32_t result, OutputOwner*& last,
                     const win32::StopFlag& stop) const;
  // Raises the error event and acts on the answer: retry resends every waiting request,
  // clear drops them (no OutputComplete follows for them).
  void AskApplication(std::int32_t errorType, OutputOwner* serviceObject, const win32::StopFlag& stop) const;
  // The oldest waiting request: an error event when the printer reports an error or its
  // answer is overdue.
  void WatchWaitQueue(const win32::StopFlag& stop) const;

  // The request's bytes followed by its 11-byte process-id request.
  static std::vector<std::uint8_t> WithProcessIdRequest(const COutputRequest& request);

 private:
  OutputQueues& queues_;
  CPrinterDeviceState& deviceState_;
  const LinkLog& log_;
  OutputOwner* const& defaultOwner_;
  std::uint64_t sendTimeoutMs_;
  std::function<void()> pollWhileAsking_;
};

// The next request to send, its bytes made (immediate queue first). With both queues empty:
// the owner's State becomes idle, the last service object is told, and after a short wait
// on `dataReady` null is returned. A firmware item runs `firmware` with its file name.
std::unique_ptr<COutputRequest> TakeNextRequest(OutputQueues& queues, OutputOwner* owner, OutputOwner* last,
                                                HANDLE dataReady,
                                                const std::function<void(const std::string&)>& firmware);

}  // namespace rz::opos
