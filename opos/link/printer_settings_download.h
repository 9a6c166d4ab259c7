#pragma once
#include <windows.h>

#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/service/printer_settings.h"

namespace rz::opos {

// Writes the device entry's printer settings into the printer on its own port handle: the
// whole user-setting block in one write, then the wait for the printer's restart. Non-zero
// on success. Serial, parallel and USB; the LAN link has its own.
int SendPrinterSetting(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                       HANDLE port);
int SendPrinterSettingSerial(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                             int serialMarker, HANDLE port);
int SendPrinterSettingParallel(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                               HANDLE port);

// Waits for the printer to go and come back after the settings block: parallel by the port
// status (5 s per phase), serial by DSR (10 s per phase, then more than ten polls in a row
// on); other ports return 1 at once. Non-zero when the printer came back.
int WaitForPrinterRestart(CCommDevice& link, const CPrinterSettings& settings);

}  // namespace rz::opos
