#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "opos/link/device_state_client.h"
#include "opos/link/print_data.h"

namespace rz::opos {

// Error types a request can end with besides the printer's (error_types.h): the request
// was dropped from its queue before it was sent (ClearOutput, the port closed). Maps to 111.
inline constexpr std::int32_t kErrorRequestDropped = 11;
// A synchronous caller took its request back unsent: it would wait behind an error event that
// an application with frozen events cannot answer while it waits. Maps to 113.
inline constexpr std::int32_t kErrorRequestWithdrawn = 12;

// The result of a synchronous request, shared by its caller, which polls it, and the link,
// which stores it once.
class ResultSlot {
 public:
  static constexpr std::int32_t kPending = -1;
  // Stores `value` unless a result is there already; true when this call stored it.
  bool Store(std::int32_t value);
  std::int32_t Value() const;
  // Waits at most `limit` for a result and returns the value then (kPending: none yet).
  std::int32_t WaitFor(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable stored_;
  std::int32_t value_ = kPending;
};

// The service object as the link's output path needs it: the notices to its window, its
// State, its event queue and its side of the device state.
class OutputOwner {
 public:
  // The request's registered message (kind 1), posted to the object's window.
  virtual void PostNotice(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) = 0;
  virtual void PostWhenIdle() = 0;
  virtual void SetStateIdle() = 0;
  virtual void FireOutputCompleteEvent(std::int32_t outputId) = 0;
  virtual DeviceStateClient& StateClient() = 0;
  // The firmware update's StatusUpdate values (progress p as p, complete 100, failed 2201).
  virtual void FireUpdateFirmwareStatus(long /*value*/) {}
  // The file's version against the printer's stored answer: 0 with `result` written, or 106.
  virtual long CheckFirmwareVersion(const std::string& /*fileName*/, long* /*result*/) { return 106; }

 protected:
  ~OutputOwner() = default;
};

inline constexpr std::int32_t kNotifyAsync = 1;  // post the request's message when sent
inline constexpr std::int32_t kNotifySync = 2;   // store the result in the caller's slot

// One queued print request.
struct COutputRequest {
  std::unique_ptr<CPrintData> block;  // null for a request of bytes only
  std::vector<std::uint8_t> bytes;
  std::int32_t kind = kNotifySync;
  OutputOwner* serviceObject = nullptr;  // kind 1
  std::uint32_t message = 0;             // kind 1
  std::int64_t wParam = 0;               // kind 1
  std::shared_ptr<ResultSlot> slot;      // kind 2
  std::int32_t outputId = 0;
  bool clearable = true;
  bool wantsCompletion = false;

  // Ends a request that will not be sent: a synchronous caller gets `errorType`.
  void Abandon(std::int32_t errorType) const {
    if (kind == kNotifySync && slot) slot->Store(errorType);
  }
  // The request without its block and with its own copy of the bytes.
  std::unique_ptr<COutputRequest> CopyWithoutBlock() const;
};

// An entry of the print-completion wait queue: when it was (re)stamped and the request.
struct WaitEntry {
  std::uint64_t stamp = 0;
  std::unique_ptr<COutputRequest> request;
};

}  // namespace rz::opos
