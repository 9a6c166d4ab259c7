/*
 * Turns one device entry into texts and back into an ordered write list, with the kValues table
 * supplying the name and default for an index. FillDeviceEntry loads the entry from the key or
 * from defaults, and DeviceEntryWrites later picks the texts that apply to the model and
 * interface. The interface comes from the device name, while the model comes from the device code,
 * so callers pass a matching pair. PairSerialNumber changes a loaded entry in place and reports
 * the port it ends up with. Nothing here writes to the registry itself; the write functions only
 * return names and texts.
 */
#include "device_entry.h"

namespace rz::setup {
namespace {

struct ValueSpec {
  std::string_view name;
  std::string_view fallback;
};

// Rows are found by position, so their order must be that of EntryValue. A surplus row does not
// compile, but a missing one does: the last row would then have an empty name and default. The row
// with the empty name is kProgID, which stands for the key's default value.
constexpr std::array<ValueSpec, kEntryValueCount> kValues = {{
    {"Port", "COM1"},
    {"Protocol", "115200,N,8,1,x"},
    {"RecLineChars", "48"},
    {"RecLineCharsList", "48,57,72"},
    {"RecLineWidth", "576"},
    {"InvertDrawerStatus", "0"},
    {"Smoothing", "1"},
    {"CapRec2Color", "T"},
    {"PowerOnNotify", "1"},
    {"BlackMarkEnabled", "F"},
    {"DataCompress", "F"},
    {"ErrorRecoveryMode", "1"},
    {"PrintLevel", "100"},
    {"BlackLevel", "100"},
    {"PrintSpeed", "9"},
    {"PowerSave", "S"},
    {"CuterMode", "F"},
    {"DependCutCommand", "F"},
    {"BMFeedCut", "E"},
    {"ProcessID", "S"},
    {"PNESense", "E"},
    {"SerialNo", "E"},
    {"BatchPrint", "D"},
    {"ResetTimeout", ""},
    {"PrinterSerialNo", ""},
    {"Func2DBarcode", "0"},
    {"FuncPrintSpeedMAX", "9"},
    {"FuncPNESense", "1"},
    {"DefaultFont", "A"},
    {"FuncExtensionFont", "0"},
    {"ExtensionFont", "0"},
    {"AnkCharsSpacing", "0"},
    {"RecLineSpacing", "30"},
    {"BMCheckAtPowerOn", "E"},
    {"FuncFontC", "E"},
    {"PaperWidth", "640"},
    {"PaperType", "48"},
    {"LeftMargin", ""},
    {"IPAddress", ""},
    {"Apartment", "0"},
    {"", kServiceProgId},
    {"Service", "RZPOSPrinterSO.dll"},
    {"Version", "1.13.1"},
    {"Description", "Oberal Quenzel RZ 1 Station Thermal POSPrinter"},
    {"WritePortCycle", "50"},
    {"LogFolder", ""},
    {"LogFileName", ""},
    {"LogLevel", "-1"},
    {"CodePage",
     "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,874,932,936,949,998,1252,28592,28597"},
    {"DefaultCodePage", "998"},
    {"RecLineHeight", "24"},
    {"SendTimeout", "30000"},
    {"RollPaperUnit", "0"},
    {"RollPaperUnitPE", "0"},
    {"ErrorAlert", "N"},
    {"BuzzerInterval", "2"},
    {"BuzzerRepetition", "3"},
    {"CutAtCoverClose", "D"},
    {"PNELength", "S"},
    {"FuncLanguageSpec", "D"},
    {"LanguageSpec", "0"},
    {"AutoLogoPrint", "D"},
    {"VedadAutoLogo", "11.5"},
}};


// The table leaves ResetTimeout blank because its default depends on the interface. Both the read
// path and the defaults path ask here, so a missing key and a missing value give the same text.
std::string ResetTimeoutDefault(std::optional<Interface> iface) {
  if (iface == Interface::Usb) return "5000";
  if (iface == Interface::Lan) return "30000";
  return "";
}

void FillDefaults(std::optional<Interface> iface, std::string_view lanAddress, CDeviceEntry& entry) {
  // These two texts are saved before the loop overwrites the whole entry, because the caller's
  // line list survives a missing key, and so does its protocol unless the device is serial or
  // parallel.
  const std::string keptLineList = entry[kRecLineCharsList];
  const std::string keptProtocol = entry[kProtocol];
  for (int i = 0; i < kEntryValueCount; ++i) entry[i] = std::string(kValues[i].fallback);
  // An unrecognised device name gives an empty optional, which equals no interface, so it gets
  // COM1 here and keeps its protocol below.
  entry[kPort] = iface == Interface::Parallel ? "LPT1" : "COM1";
  if (iface == Interface::Parallel) entry[kProtocol] = "";
  else if (iface != Interface::Serial) entry[kProtocol] = keptProtocol;
  entry[kRecLineChars] = "48";
  entry[kRecLineCharsList] = keptLineList;
  entry[kResetTimeout] = ResetTimeoutDefault(iface);
  entry[kIPAddress] = std::string(lanAddress);
}

void ReadValues(std::optional<Interface> iface, const ValueLookup& lookup, std::string_view lanAddress,
                CDeviceEntry& entry) {
  auto read = [&](int index, std::string_view fallback) {
    // The fallback applies only when the lookup returns none. A value that exists with empty text
    // stays empty.
    entry[index] = lookup(kValues[index].name).value_or(std::string(fallback));
  };
  for (int i = 0; i < kEntryValueCount; ++i) {
    switch (i) {
      case kPort:
        read(i, iface == Interface::Parallel ? "LPT1" : "COM1");
        break;
      // Only a serial device reads its protocol. On USB, LAN or an unrecognised name the entry
      // keeps the text it had before the call, even if the key holds one.
      case kProtocol:
        if (iface == Interface::Parallel) entry[i] = "";
        else if (iface == Interface::Serial) read(i, kValues[i].fallback);
        break;
      case kRecLineChars: break;  // after DefaultFont
      case kResetTimeout:
        if (iface == Interface::Usb || iface == Interface::Lan) read(i, ResetTimeoutDefault(iface));
        else entry[i] = "";
        break;
      case kIPAddress: read(i, lanAddress); break;
      // The ProgID is set to the constant without a lookup, so a different one in the key does not
      // reach the entry.
      case kProgID: entry[i] = kServiceProgId; break;
      default: read(i, kValues[i].fallback);
    }
  }
  // The fallback depends on the font just read, and kRecLineChars comes before kDefaultFont in the
  // loop. With DefaultFont "B" and no RecLineChars in the key the result is "57"; a stored "42"
  // would win over either fallback.
  read(kRecLineChars, entry[kDefaultFont] == "B" ? "57" : "48");
}

// The values that follow the model's capabilities on a new LAN entry.
void NewLanValues(const CDeviceEntry& e, Model model, std::vector<ValueWrite>& out) {
  auto put = [&](int index) { out.emplace_back(std::string(kValues[index].name), e[index]); };
  for (int index : {kProgID, kService, kVersion, kDescription, kLogFolder, kLogFileName, kLogLevel, kCodePage,
                    kDefaultCodePage, kRecLineHeight, kSendTimeout}) {
    put(index);
  }
  if (e[kFunc2DBarcode] == "1") put(kFunc2DBarcode);
  // On the RZ240 the sensor value is left out, and the maximum speed is written only when it is
  // "220". With the table default "9" neither of the two appears.
  if (model != Model::RZ240) {
    put(kFuncPrintSpeedMAX);
    put(kFuncPNESense);
  } else if (e[kFuncPrintSpeedMAX] == "220") {
    put(kFuncPrintSpeedMAX);
  }
  for (int index : {kDefaultFont, kFuncExtensionFont, kFuncFontC, kSerialNo, kPrinterSerialNo, kResetTimeout}) {
    put(index);
  }
  if (model == Model::KM66D) {
    for (int index : {kPaperWidth, kPaperType, kLeftMargin}) put(index);
  }
}

}  // namespace

std::string_view EntryValueName(int index) { return kValues[index].name; }
std::string_view EntryValueDefault(int index) { return kValues[index].fallback; }

void FillDeviceEntry(std::string_view deviceName, const ValueLookup& lookup, std::string_view lanAddress,
                     CDeviceEntry& entry) {
  const auto iface = InterfaceOfName(deviceName);
  // An empty std::function tests false; that is how a missing key is told from a key that merely
  // lacks some values.
  if (!lookup) {
    FillDefaults(iface, lanAddress, entry);
    return;
  }
  ReadValues(iface, lookup, lanAddress, entry);
}

// Builds the list by appending, so the order of the statements is the write order. The texts are
// taken from the entry as they stand; nothing is defaulted or checked here.
std::vector<ValueWrite> DeviceEntryWrites(const CDeviceEntry& e, DeviceCode code, std::string_view deviceName,
                                          bool newLanEntry) {
  const Model model = ModelOf(code);
  const auto iface = InterfaceOfName(deviceName);
  const bool rz240 = model == Model::RZ240;
  std::vector<ValueWrite> out;
  auto put = [&](int index) { out.emplace_back(std::string(kValues[index].name), e[index]); };
  auto putAll = [&](std::initializer_list<int> indexes) {
    for (int index : indexes) put(index);
  };

  // A name without a recognised interface counts as not LAN, so it gets Port and
  // InvertDrawerStatus but no Protocol.
  if (iface != Interface::Lan) {
    put(kPort);
    if (iface == Interface::Serial) put(kProtocol);
    put(kInvertDrawerStatus);
  }
  putAll({kSmoothing, kCapRec2Color, kPowerOnNotify, kBlackMarkEnabled, kRecLineChars, kRecLineCharsList,
          kRecLineWidth, kDataCompress, kErrorRecoveryMode, kPrintLevel});
  if (!rz240) put(kBlackLevel);
  put(kPrintSpeed);
  if (!rz240) {
    putAll({kPowerSave, kCuterMode});
    if (model != Model::KM66D) put(kDependCutCommand);
    putAll({kBMFeedCut, kProcessID});
  }
  putAll({kPNESense, kBatchPrint, kExtensionFont, kAnkCharsSpacing, kRecLineSpacing});
  if (!rz240) put(kBMCheckAtPowerOn);
  if (iface == Interface::Lan) {
    putAll({kIPAddress, kApartment});
    // For a new RZ240 LAN entry the language block further down can add names already put here,
    // such as CodePage. Both copies carry the same text, since both come from the same entry.
    if (newLanEntry) NewLanValues(e, model, out);
  }
  if (model == Model::KM66D) putAll({kRollPaperUnit, kRollPaperUnitPE});
  if (rz240) {
    putAll({kCutAtCoverClose, kErrorAlert});
    // "D" in BuzzerRepetition drops the interval and also the whole language block, whatever
    // FuncLanguageSpec says. The repetition itself is written in either case, after them.
    if (e[kBuzzerRepetition] != "D") {
      put(kBuzzerInterval);
      if (e[kFuncLanguageSpec] != "D") {
        putAll({kFuncLanguageSpec, kLanguageSpec, kFuncFontC, kFuncExtensionFont, kDefaultFont, kCodePage,
                kDefaultCodePage});
      }
    }
    put(kBuzzerRepetition);
  }
  if (model == Model::KM738) putAll({kAutoLogoPrint, kVedadAutoLogo});
  return out;
}

std::vector<ValueWrite> DrawerEntryWrites(const CDeviceEntry& entry, std::string_view deviceName) {
  std::vector<ValueWrite> out = {{"Port", entry[kPort]}};
  if (InterfaceOfName(deviceName) == Interface::Serial) out.emplace_back("Protocol", entry[kProtocol]);
  return out;
}

Pairing PairSerialNumber(CDeviceEntry& entry, std::string_view deviceName, std::string_view storedNumber,
                         std::string_view serialNumber) {
  Pairing pairing;
  // The comparison uses the stored number passed in, not the entry's own text. When they match,
  // the entry is untouched and the returned port stays empty, so callers must look at `changed`
  // first.
  if (storedNumber == serialNumber) return pairing;
  pairing.changed = true;
  entry[kPrinterSerialNo] = std::string(serialNumber);
  // A USB port is named after the serial number: "A12" gives Port "USBA12". On other interfaces
  // the port returned is the one the entry already had.
  if (InterfaceOfName(deviceName) == Interface::Usb) entry[kPort] = "USB" + std::string(serialNumber);
  pairing.port = entry[kPort];
  return pairing;
}

}  // namespace rz::setup
