/*
 * Fills the printer settings and the initial property values from a device's stored entry, putting
 * a default in place of each missing value. LoadDeviceSettings first settles the port, then copies
 * the plain texts through a table, and then derives flags, numbers and line characters, some of
 * them from texts just copied. The port interface in the settings is read but not set here, so the
 * caller must choose it beforehand. A port that does not suit the interface is reported in the
 * result and does not stop the loading.
 */
#include "opos/service/load_device_settings.h"

#include <algorithm>
#include <array>

#include "opos/link/decimal_text.h"

namespace rz::opos {
namespace {

constexpr std::string_view kDefaultRecLineCharsList = "48,57,72";

// Values kept as text, with their defaults.
struct TextValue {
  std::string_view name;
  std::string_view fallback;
  // The member pointer lets one loop fill all these fields; a new plain text value needs only a
  // row in the table.
  std::string CPrinterSettings::*member;
};

constexpr std::array kTextValues = {
    TextValue{"Protocol", "115200,N,8,1,x", &CPrinterSettings::protocol},
    TextValue{"Smoothing", "1", &CPrinterSettings::smoothing},
    TextValue{"LanguageSpec", "0", &CPrinterSettings::languageSpec},
    TextValue{"FuncLanguageSpec", "D", &CPrinterSettings::funcLanguageSpec},
    TextValue{"CapRec2Color", "T", &CPrinterSettings::capRec2Color},
    TextValue{"ID", "", &CPrinterSettings::id},
    TextValue{"PowerOnNotify", "1", &CPrinterSettings::powerOnNotify},
    TextValue{"ProcessID", "S", &CPrinterSettings::processId},
    TextValue{"CuterMode", "F", &CPrinterSettings::cuterMode},
    TextValue{"BlackMarkEnabled", "F", &CPrinterSettings::blackMarkEnabled},
    TextValue{"BMFeedCut", "E", &CPrinterSettings::bmFeedCut},
    TextValue{"BatchPrint", "D", &CPrinterSettings::batchPrint},
    TextValue{"PrintLevel", "100", &CPrinterSettings::printLevel},
    TextValue{"PrintSpeed", "9", &CPrinterSettings::printSpeed},
    TextValue{"PowerSave", "S", &CPrinterSettings::powerSave},
    TextValue{"BlackLevel", "100", &CPrinterSettings::blackLevel},
    TextValue{"ExtensionFont", "0", &CPrinterSettings::extensionFont},
    TextValue{"AnkCharsSpacing", "0", &CPrinterSettings::ankCharsSpacing},
    TextValue{"Func2DBarcode", "0", &CPrinterSettings::func2DBarcode},
    TextValue{"BMCheckAtPowerOn", "E", &CPrinterSettings::bmCheckAtPowerOn},
    TextValue{"RollPaperUnit", "0", &CPrinterSettings::rollPaperUnit},
    TextValue{"RollPaperUnitPE", "0", &CPrinterSettings::rollPaperUnitPE},
    TextValue{"ErrorAlert", "N", &CPrinterSettings::errorAlert},
    TextValue{"BuzzerInterval", "2", &CPrinterSettings::buzzerInterval},
    TextValue{"BuzzerRepetition", "3", &CPrinterSettings::buzzerRepetition},
    TextValue{"CutAtCoverClose", "D", &CPrinterSettings::cutAtCoverClose},
    TextValue{"PNELength", "S", &CPrinterSettings::pneLength},
    TextValue{"DependCutCommand", "F", &CPrinterSettings::dependCutCommand},
    TextValue{"AutoLogoPrint", "D", &CPrinterSettings::autoLogoPrint},
    TextValue{"VedadAutoLogo", "11.5", &CPrinterSettings::vedadAutoLogo},
};

// The row of RecLineCharsList texts and the line characters they give.
struct LineCharsRow {
  // ChooseLineCharacters compares the whole text, so a list with an added space or another order
  // matches no row.
  std::string_view threeValues;
  std::string_view twoValues;
  std::string_view characters;
};

constexpr std::array kLineCharsRows = {
    LineCharsRow{"53,64,80", "53,64", "53"}, LineCharsRow{"48,57,72", "48,57", "48"},
    LineCharsRow{"42,51,64", "42,51", "42"}, LineCharsRow{"36,43,54", "36,43", "36"},
    LineCharsRow{"35,42,52", "35,42", "35"}, LineCharsRow{"32,38,48", "32,38", "32"},
};

// Only the first character counts, and case matters: "T" and "True" both pass for 'T', "true" does
// not.
bool StartsWith(std::string_view text, char first) { return !text.empty() && text.front() == first; }

std::string Text(const DeviceEntrySource& entry, std::string_view name, std::string_view fallback) {
  // The default replaces only a missing value; one that is present but empty stays empty.
  return entry.MachineValue(name).value_or(std::string(fallback));
}

std::int32_t Number(const DeviceEntrySource& entry, std::string_view name, std::string_view fallback) {
  return ParseDecimal(Text(entry, name, fallback));
}

// A value outside [low, high] takes the default.
std::int32_t Clamped(const DeviceEntrySource& entry, std::string_view name, std::int32_t fallback,
                     std::int32_t low, std::int32_t high) {
  const auto text = entry.MachineValue(name);
  if (!text) return fallback;
  const std::int32_t value = ParseDecimal(*text);
  // Despite the name, nothing is moved to the nearest limit: a PaperWidth of 700 becomes the
  // default 640, not 664.
  return value < low || value > high ? fallback : value;
}

std::int32_t PaperTypeOf(const DeviceEntrySource& entry) {
  const auto text = entry.MachineValue("PaperType");
  const std::int32_t value = text ? ParseDecimal(*text) : 48;
  // 48, 49 and 64 are accepted; any other number becomes 48.
  return value == 48 || value == 49 || value == 64 ? value : 48;
}

std::string_view DefaultPort(PortInterface portInterface) {
  switch (portInterface) {
    case PortInterface::Parallel:
      return "LPT1";
    case PortInterface::Usb:
      return "USB";
    case PortInterface::Lan:
      return kDefaultLanAddress;
    case PortInterface::Serial:
    default:
      return "COM1";
  }
}

// The place of the value depends on the interface: USB reads the user's part of the entry, the
// others the machine's, and LAN uses the name "IPAddress".
std::optional<std::string> PortValue(const DeviceEntrySource& entry, PortInterface portInterface) {
  switch (portInterface) {
    case PortInterface::Parallel:
    case PortInterface::Serial:
      return entry.MachineValue("Port");
    case PortInterface::Lan:
      return entry.MachineValue("IPAddress");
    case PortInterface::Usb:
    default:
      return entry.UserValue("Port");
  }
}

bool NamesParallelPort(std::string_view port) { return port.size() >= 3 && port.substr(0, 3) == "LPT"; }

// Reads Port (a LAN device keeps an address read before) and checks it against the interface.
bool LoadPort(CPrinterSettings& settings, const DeviceEntrySource& entry) {
  // For LAN a second load into the same settings does not read the address again; for the other
  // interfaces the port is read each time.
  if (!(settings.IsLan() && !settings.port.empty())) {
    settings.port = PortValue(entry, settings.portInterface).value_or(std::string(DefaultPort(settings.portInterface)));
  }
  // True when both sides agree: an "LPT" port on a parallel device, or another port on any other
  // device. "COM1" on a parallel device gives false, and so does "LPT1" on a serial one.
  return NamesParallelPort(settings.port) == settings.IsParallel();
}

}  // namespace

std::string ChooseLineCharacters(std::string& list, std::string_view funcLanguageSpec, std::string_view languageSpec,
                                 std::string_view deviceName) {
  // KM-66D lists are not checked against the table and stay unchanged. Without a comma, find
  // returns npos and the whole list is the result.
  if (IsKm66dDevice(deviceName)) return list.substr(0, list.find(','));
  // Either setting alone is enough to select the three-value lists.
  const bool threeValues = funcLanguageSpec == "D" || languageSpec == "0";
  for (const LineCharsRow& row : kLineCharsRows) {
    if (list == (threeValues ? row.threeValues : row.twoValues)) return std::string(row.characters);
  }
  // The caller's list is overwritten too, so that it agrees with the returned "48". With three
  // values selected, "42,51" matches no row and becomes "48,57,72".
  list = kDefaultRecLineCharsList;
  return "48";
}

DeviceEntryReading LoadDeviceSettings(CPrinterSettings& settings, const DeviceEntrySource& entry,
                                      const std::string& keyPath, std::string_view deviceName) {
  DeviceEntryReading reading;
  EntryProperties& properties = reading.properties;
  settings.deviceKeyPath = keyPath;
  settings.userKeyPath = keyPath;
  // Needs settings.portInterface to be set already, as do the timeout defaults below.
  reading.portMatchesInterface = LoadPort(settings, entry);

  // Has to run before the lines below that read blackMarkEnabled, capRec2Color, languageSpec and
  // funcLanguageSpec from the settings.
  for (const TextValue& value : kTextValues) settings.*value.member = Text(entry, value.name, value.fallback);
  const bool lan = settings.IsLan();
  // A LAN device gets longer default timeouts; a stored value overrides them on any interface.
  settings.sendTimeout = Text(entry, "SendTimeout", lan ? "30000" : "10000");
  settings.resetTimeout = Text(entry, "ResetTimeout", lan ? "15000" : "5000");

  settings.invertDrawerStatus = Text(entry, "InvertDrawerStatus", "0") == "1";
  settings.drawerOnTimer = Number(entry, "DrawerOnTimer", "20");
  settings.drawerOffTimer = Number(entry, "DrawerOffTimer", "80");
  settings.drawerEvent = StartsWith(Text(entry, "DrawerEvent", "F"), 'T');
  settings.blackMark = StartsWith(settings.blackMarkEnabled, 'T');
  // Unlike the flags tested with StartsWith, this one needs exactly "T"; "True" leaves compression
  // off.
  settings.dataCompress = Text(entry, "DataCompress", "F") == "T";
  // One meaning for a missing value in the flag and in the text: "1", as the setup tool writes.
  settings.errorRecoveryMode = Text(entry, "ErrorRecoveryMode", "1");
  // Any text other than exactly "1" turns recovery off, an empty one included.
  settings.errorRecoveryOff = settings.errorRecoveryMode != "1";
  settings.apartment = Number(entry, "Apartment", "0");
  settings.comResponse = StartsWith(Text(entry, "ComResponse", "S"), 'H');
  // On unless the value starts with 'D', so a missing or unfamiliar value keeps the sensor on. The
  // same flag sets capRecNearendSensor below.
  settings.pneSense = !StartsWith(Text(entry, "PNESense", "E"), 'D');
  settings.printerSerialNo = entry.UserValue("PrinterSerialNo").value_or("");
  settings.paperWidth = Clamped(entry, "PaperWidth", 640, 208, 664);
  // The default 0 lies outside the accepted range on purpose of the check: a stored 5 is below 10
  // and gives 0, while 10 is kept.
  settings.leftMargin = Clamped(entry, "LeftMargin", 0, 10, 690);
  settings.paperType = PaperTypeOf(entry);

  // Stored as read; it is not compared with the list loaded next.
  properties.recLineChars = settings.recLineChars = Number(entry, "RecLineChars", "48");
  properties.recLineCharsList = Text(entry, "RecLineCharsList", kDefaultRecLineCharsList);
  // May replace the list in properties, so anything that uses the list must come after this call.
  settings.lineCharacters = ChooseLineCharacters(properties.recLineCharsList, settings.funcLanguageSpec,
                                                 settings.languageSpec, deviceName);
  properties.recLineHeight = Number(entry, "RecLineHeight", "24");
  // The spacing command carries one byte: a larger or negative value is held at its limit.
  properties.recLineSpacing =
      std::clamp(Number(entry, "RecLineSpacing", "30"), kMinEntryLineSpacing, kMaxEntryLineSpacing);
  properties.capRec2Color = StartsWith(settings.capRec2Color, 'T') ? 1 : 0;
  properties.recLineWidth = Number(entry, "RecLineWidth", "576");
  // The default leaves out 874, 936, 949 and 950, which IsSupportedCodePage accepts; they become
  // settable only when the entry's own CodePage value lists them.
  properties.characterSetList = Text(
      entry, "CodePage", "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597");
  properties.characterSet = Number(entry, "DefaultCodePage", "998");
  properties.capRecNearendSensor = settings.pneSense ? 1 : 0;
  return reading;
}

}  // namespace rz::opos
