#pragma once
// The setup tool's record of one POSPrinter device entry: 63 texts, their value names and
// defaults, how a read fills them and in which order a write puts them.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device_names.h"

namespace rz::setup {

enum EntryValue : int {
  kPort, kProtocol, kRecLineChars, kRecLineCharsList, kRecLineWidth, kInvertDrawerStatus, kSmoothing,
  kCapRec2Color, kPowerOnNotify, kBlackMarkEnabled, kDataCompress, kErrorRecoveryMode, kPrintLevel,
  kBlackLevel, kPrintSpeed, kPowerSave, kCuterMode, kDependCutCommand, kBMFeedCut, kProcessID, kPNESense,
  kSerialNo, kBatchPrint, kResetTimeout, kPrinterSerialNo, kFunc2DBarcode, kFuncPrintSpeedMAX, kFuncPNESense,
  kDefaultFont, kFuncExtensionFont, kExtensionFont, kAnkCharsSpacing, kRecLineSpacing, kBMCheckAtPowerOn,
  kFuncFontC, kPaperWidth, kPaperType, kLeftMargin, kIPAddress, kApartment, kProgID, kService, kVersion,
  kDescription, kWritePortCycle, kLogFolder, kLogFileName, kLogLevel, kCodePage, kDefaultCodePage,
  kRecLineHeight, kSendTimeout, kRollPaperUnit, kRollPaperUnitPE, kErrorAlert, kBuzzerInterval,
  kBuzzerRepetition, kCutAtCoverClose, kPNELength, kFuncLanguageSpec, kLanguageSpec, kAutoLogoPrint,
  kVedadAutoLogo,
  kEntryValueCount
};

inline constexpr char kServiceProgId[] = "OPOS.POSPRINTER.SO.PX.RZ.1";
inline constexpr char kPosPrinterKey[] = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter";
inline constexpr char kCashDrawerKey[] = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer";

// The registry value name of an index ("" for the key's default value, the ProgID).
std::string_view EntryValueName(int index);
// The default a reader gives a value the key lacks.
std::string_view EntryValueDefault(int index);

class CDeviceEntry {
 public:
  std::string& operator[](int index) { return texts_[index]; }
  const std::string& operator[](int index) const { return texts_[index]; }
  bool operator==(const CDeviceEntry&) const = default;

 private:
  std::array<std::string, kEntryValueCount> texts_{};
};

// A value of the key being read: its text when it exists as REG_SZ, none otherwise.
using ValueLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Fills `entry` for the device `deviceName` from its key's values (`lookup`), or, when the
// key is missing (`lookup` empty), with the defaults. `lanAddress` is the address chosen in
// the LAN search, the IPAddress a LAN entry lacks.
void FillDeviceEntry(std::string_view deviceName, const ValueLookup& lookup, std::string_view lanAddress,
                     CDeviceEntry& entry);

// One value to write: its name and text.
using ValueWrite = std::pair<std::string, std::string>;

// The values of a device entry in the order the writer puts them. `code` decides the model,
// the device name the interface; `newLanEntry` when a LAN key is created now.
std::vector<ValueWrite> DeviceEntryWrites(const CDeviceEntry& entry, DeviceCode code, std::string_view deviceName,
                                          bool newLanEntry);
// The values a printer's drawer entries get: Port and, for a serial printer, Protocol.
std::vector<ValueWrite> DrawerEntryWrites(const CDeviceEntry& entry, std::string_view deviceName);

// The paired values after the printer reported `serialNumber`: PrinterSerialNo and, for a
// USB device, Port. None when the entry already holds that number.
struct Pairing {
  bool changed = false;
  std::string port;
};
Pairing PairSerialNumber(CDeviceEntry& entry, std::string_view deviceName, std::string_view storedNumber,
                         std::string_view serialNumber);

}  // namespace rz::setup
