#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "opos/link/device_state_client.h"
#include "opos/link/output_request.h"
#include "opos/link/status_block.h"

namespace rz::opos {

// The service object as the link sees it: records completed OutputIDs, StatusUpdate codes
// and DirectIO bytes, and answers error events as the test says (retry or clear), at once or
// when the test lets it (HoldErrorAnswers).
class RecordingOwner final : public OutputOwner, public DeviceStateClient {
 public:
  void PostNotice(std::uint32_t, std::int64_t, std::int64_t) override {}
  void PostWhenIdle() override {}
  void SetStateIdle() override {}
  void FireOutputCompleteEvent(std::int32_t outputId) override { Record(completed_, outputId); }
  DeviceStateClient& StateClient() override { return *this; }

  void FireStatusUpdate(std::int32_t code) override { Record(statusUpdates_, code); }
  void FireDirectIOEvent(std::int32_t value) override { Record(directIO_, value); }
  std::int32_t RestorePrinter(std::int32_t, std::int32_t) override { return 0; }
  void ApplyStatusErrorText(bool, const std::string&) override {}
  std::int32_t GetPowerState() const override { return kPowerOnline; }
  bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override;

  // Error events wait for Answer() instead of being answered at once.
  void HoldErrorAnswers() { hold_ = true; }
  // Answers the held error event; false when none waits.
  bool Answer(std::int32_t answer);

  std::vector<std::int32_t> Completed() const { return Copy(completed_); }
  std::vector<std::int32_t> StatusUpdates() const { return Copy(statusUpdates_); }
  std::vector<std::int32_t> DirectIO() const { return Copy(directIO_); }

  std::atomic<int> errorEvents{0};
  std::atomic<std::int32_t> answer{ErrorAnswer::kClear};

 private:
  void Record(std::vector<std::int32_t>& list, std::int32_t value);
  std::vector<std::int32_t> Copy(const std::vector<std::int32_t>& list) const;

  mutable std::mutex mutex_;
  std::vector<std::int32_t> completed_;
  std::vector<std::int32_t> statusUpdates_;
  std::vector<std::int32_t> directIO_;
  std::atomic<bool> hold_{false};
  std::unique_ptr<CErrorEventExt> held_;  // a dropped record answers clear
};

}  // namespace rz::opos
