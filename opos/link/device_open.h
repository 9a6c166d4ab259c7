#pragma once
#include <windows.h>

#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/usb_pairing.h"
#include "opos/service/printer_settings.h"

namespace rz::opos {

// What the device open at enable works on: the owner's device name, settings and links.
struct PrinterPortContext {
  const std::string& deviceName;
  CPrinterSettings& settings;
  CCommDevice& link;
  CCommDeviceLAN& lan;
};

// Identifies the printer behind the device entry by its serial number and, when it is not the
// printer whose settings were downloaded last for this user, resets it, downloads the settings
// and records its serial number (and on USB its port) under HKEY_CURRENT_USER. 0, or an OPOS
// result code. Every port it opened is closed again (a LAN connection stays).
int OpenPrinterPort(PrinterPortContext& context);

// True when the printer answers DLE EOT 1 with an on-line status (seven attempts).
// `why`, when given, receives what each attempt read (for the log of a failure).
BOOL QueryRealtimeStatus(CCommDevice& link, HANDLE port, const CPrinterSettings& settings, std::string* why = nullptr);

}  // namespace rz::opos
