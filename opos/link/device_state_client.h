#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "opos/link/opos_event.h"

namespace rz::opos {

// What the printer device state needs of the service object that claims the device. The
// calls come from the link's threads.
class DeviceStateClient {
 public:
  // An internal status code (kStatusCoverOpen ...) to report as a StatusUpdate event.
  virtual void FireStatusUpdate(std::int32_t internalCode) = 0;
  // A printer answer byte to report as a DirectIO event.
  virtual void FireDirectIOEvent(std::int32_t value) = 0;
  // The printer recovery through the serving link; its result.
  virtual std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) = 0;
  // After a status block: with an error standing, ErrorString becomes `text` unless
  // ErrorLevel is 1; with none, ErrorLevel becomes 1 and ErrorString empty.
  virtual void ApplyStatusErrorText(bool anyError, const std::string& text) = 0;
  // The PowerState property.
  virtual std::int32_t GetPowerState() const = 0;
  // Hands an error record to the service object's window, which queues it. False when it
  // could not be handed over (the record is then deleted, which answers clear).
  virtual bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) = 0;

 protected:
  ~DeviceStateClient() = default;
};

}  // namespace rz::opos
