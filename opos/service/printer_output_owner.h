#pragma once
#include <cstdint>

#include "opos/link/output_request.h"

namespace rz::opos {

class CPOSPrinter;

// The service object as the link's output path sees it: notices go to its hidden window,
// the State property and the OutputComplete event go through the object itself, which is
// also the device state's client.
class PrinterOutputOwner final : public OutputOwner {
 public:
  explicit PrinterOutputOwner(CPOSPrinter& printer) : printer_(printer) {}

  // Posts `message` (the data-send-complete message when 0) to the window.
  void PostNotice(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) override;
  void PostWhenIdle() override;
  void SetStateIdle() override;
  void FireOutputCompleteEvent(std::int32_t outputId) override;
  DeviceStateClient& StateClient() override;
  void FireUpdateFirmwareStatus(long value) override;
  long CheckFirmwareVersion(const std::string& fileName, long* result) override;

 private:
  CPOSPrinter& printer_;
};

}  // namespace rz::opos
