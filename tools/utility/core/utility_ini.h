#pragma once
// The utility's own configuration file, "Zenqutys.ini".
#include <cstdint>
#include <string>
#include <vector>

#include "profile_files.h"
#include "serial_settings.h"
#include "settings_record.h"

namespace rz::utility {

inline constexpr char16_t kUtilityIniName[] = u"Zenqutys.ini";
inline constexpr char16_t kWinIni[] = u"win.ini";
inline constexpr size_t kIniValueCapacity = 261;
inline constexpr size_t kMaxLanPrinters = 255;

enum class PortKind : uint16_t { Com = 0, Usb = 1, Lpt = 2, Win = 3, Lan = 4, None = 5 };

struct LanPrinterRecord {
  std::u16string address;  // IP address text
  std::u16string mac;
  std::u16string model;
  bool operator==(const LanPrinterRecord&) const = default;
};

// What the INI file says, as read at start.
struct UtilityIni {
  SalesRegion region = SalesRegion::Oversea;
  bool overseas = true;
  int chineseVariant = 2;
  bool chineseLanguage = false;
  std::u16string languageName;  // [COUNTRY] LANGUAGE, or empty
  PortKind portKind = PortKind::None;
  int comIndex = 0;
  bool xonXoff = false;
  SerialSettings serial;
  int lptIndex = 0;
  std::u16string printerName;
  std::vector<std::u16string> driverNames;  // accepted Windows driver names per model index
  std::u16string windowsPrinter;            // [WINPORT] WIN_NO
  std::u16string usbPrinter;                // [USBPORT] USB_NO
  std::u16string lanAddress;                // [LANPORT] LAN_NO
  std::vector<LanPrinterRecord> lanPrinters;
  bool statusCheck = true;
  bool printerTest = false;
  bool errorAuto = false;
  bool buzzer = true;
};

// The first bytes of a new INI file: byte-order mark and its first section header with CR LF in UTF-16.
std::vector<uint8_t> NewIniFileStart();

// Reads the file at `path` (creating it with its defaults when missing) and win.ini's entry.
UtilityIni LoadUtilityIni(ProfileFiles& files, const std::u16string& path);

// What the port dialog's OK saves.
struct UtilityIniSave {
  std::u16string languageName;  // written only when not empty (the language was found)
  PortKind portKind = PortKind::None;
  int comIndex = 0;
  int lptIndex = 0;
  std::u16string usbDisplayText;
  std::u16string windowsPrinter;  // empty: the none text
  std::u16string lanAddress;      // empty: the none text
  std::vector<LanPrinterRecord> lanPrinters;
  std::u16string noneText;
};
void SaveUtilityIni(ProfileFiles& files, const std::u16string& path, const UtilityIniSave& save);

// Kind name in the INI ("COM" ... "LAN"), empty for none.
std::u16string_view PortKindName(PortKind kind);

}  // namespace rz::utility
