// The link seam: a service object's link is the printer link of its device.
#include "opos/service/device_link.h"

#include "opos/service/printer_device_link.h"

namespace rz::opos {

std::unique_ptr<DeviceLink> MakeDeviceLink(CPOSPrinter& owner) { return std::make_unique<PrinterDeviceLink>(owner); }

}  // namespace rz::opos
