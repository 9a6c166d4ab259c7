#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "opos/service/device_entry.h"

namespace rz::opos {

// The CashDrawer device entry as the service object reads it at OpenService.
struct CDrawerSettings {
  std::string Port;
  std::string OnTimer;
  std::string OffTimer;
  std::string DrawerNo;
  std::string DeviceName;
  std::string Protocol;
  std::int32_t parallel = 0;  // Port is "LPT" and more
  std::int32_t usb = 0;       // from the device name given to OpenService
  std::string ID;
  std::string DrawerOpenTimeout;
};

struct DrawerEntryReading {
  CDrawerSettings settings;
  std::int32_t capStatus = 0;
  // Whether Port, OnTimer, OffTimer, DeviceName, ID and DrawerOpenTimeout were all there.
  bool allPresent = false;
};

// "SOFTWARE\OLEforRetail\ServiceOPOS\CashDrawer\" + the device name.
std::string CashDrawerKeyPath(std::string_view deviceName);

// Reads the entry; a missing value takes its default. A "USB..." port is replaced by the
// per-user "Port" record when that is longer than "USB".
DrawerEntryReading ReadDrawerEntry(const DeviceEntrySource& entry);

// Whether the device name given to OpenService names a drawer of a USB printer.
bool IsUsbDrawerName(std::string_view deviceName);

// The drawer pulse ESC p m t1 t2: m 1 for DrawerNo "2", else 0; t1 and t2 the on and off
// times in units of 2 ms, low 8 bits.
std::array<std::uint8_t, 5> DrawerPulse(std::string_view drawerNo, std::string_view onTimer,
                                        std::string_view offTimer);

// The drawer number that DrawerNo selects: 2 for "2", else 1.
int DrawerNumber(std::string_view drawerNo);

// The name of the claim mutex: "KM_DRAWER.<DeviceName>.<Port>".
std::string ClaimMutexName(std::string_view deviceName, std::string_view port);

}  // namespace rz::opos
