#pragma once
// How the utility recognises the printers it can talk to: USB device paths, Windows printers'
// port classes and model codes, LAN device ids and typed addresses; and the OS kind.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utility_ini.h"

namespace rz::utility {

// The RZ240's row of the model table.
inline constexpr char16_t kModelPrinterName[] = u"RZ240";
inline constexpr char16_t kModelDriverName[] = u"RZ240 Raster";
inline constexpr char16_t kModelUsbId[] = u"2b9d/7a08/";
inline constexpr char kModelAnswerName[] = "RZ240";  // what the model check and LAN discovery match
inline constexpr int kModelCode = 31;
inline constexpr int kProductRow = 6;
inline constexpr int kUnknownModelCode = 240;

// A USB printer of the model found in a device path.
struct UsbPrinterFound {
  std::u16string displayText;  // "USB(Serial No:%s)"
  std::u16string devicePath;
};
inline constexpr size_t kUsbDisplayTextLength = 30;
inline constexpr size_t kUsbDevicePathLength = 255;
// The printer a device path names when it is one of the model's ("vid_XXXX&pid_YYYY#serial#"
// compared with `usbId` over its length); none for other devices, paths without these parts,
// a serial number too long for the display text or a path too long for the record.
std::optional<UsbPrinterFound> MatchUsbDevicePath(std::u16string_view path, std::u16string_view usbId);
// " USB(1234)" of the main page for the display text "USB(Serial No:1234)".
std::u16string UsbPortLabel(std::u16string_view displayText);

// Port class of a Windows printer (0 COM, 1 USB, 2 LPT, 4 LAN, 6 FILE, 7 other). `portDescription`
// answers the description of a port among the system's ports, none when it is not listed.
using PortDescriptionLookup = std::function<std::optional<std::u16string>(std::u16string_view portName)>;
int WindowsPortClass(bool networkConnection, std::u16string_view portName, const PortDescriptionLookup& lookup);
// Model code of a Windows printer's driver; a network connection is always 240.
int WindowsModelCode(std::u16string_view driverName, bool networkConnection);
// Whether a printer of this class and driver serves the model (`driverName` of the INI's list).
bool EligibleWindowsPrinter(int portClass, std::u16string_view driver, std::u16string_view modelDriver);

// The model a LAN printer's device id block names ("MODEL:" or else "MDL:"): the block is the
// library's answer of `length` bytes in a buffer of `capacity`, two length bytes first.
std::optional<std::string> LanDeviceModel(const uint8_t* block, size_t capacity, long length);

// Checks a typed LAN address against the list: 0, -3 (fourth number 0 or 255, or not four
// numbers), -20 (already listed) or -27 (the list is full).
int CheckNewLanAddress(std::u16string_view address, const std::vector<LanPrinterRecord>& list);

// Windows version family: 4, 5 or 6 on NT (every version 6 and above is 6), 2 or 3 on
// Windows 98/Me, 0 otherwise.
enum class OsPlatform { Win32s, Windows9x, NT };
int OsKindOf(OsPlatform platform, uint32_t major, uint32_t minor, uint32_t build);

// The speed-list kind of a model code (0: nine speeds).
int SpeedListKind(int modelCode);

}  // namespace rz::utility
