/*
 * Loads the utility's settings from its INI file into a UtilityIni and writes a new selection
 * back. Loading first creates a missing file with defaults, then reads key by key, turning names
 * into indexes or enum values and replacing unknown ones with a default, so it reports no errors.
 * Saving reads the old printer count before it writes, because it needs that to delete surplus
 * list entries. Both directions share the name tables below, which keeps written names readable on
 * the next load.
 */
#include "utility_ini.h"

#include <algorithm>
#include <array>
#include <string>

#include "ini_value.h"

namespace rz::utility {
namespace {

// A position in this table is cast straight to SalesRegion, so the order must match that enum.
constexpr std::array<std::u16string_view, 8> kSpecCodes{u"JAPAN", u"JAPANK", u"OVERSEA", u"YVPA",
                                                        u"YVB",   u"YVD",    u"YVE",     u"OVERSEA2"};
// Used in both directions: loading casts a position to PortKind, and PortKindName turns the kind
// back into its name. A changed order would alter the meaning of existing files.
constexpr std::array<std::u16string_view, 5> kKindNames{u"COM", u"USB", u"LPT", u"WIN", u"LAN"};
constexpr std::array<std::u16string_view, 4> kComPorts{u"COM1", u"COM2", u"COM3", u"COM4"};
constexpr std::array<std::u16string_view, 4> kLptPorts{u"LPT1", u"LPT2", u"LPT3", u"LPT4"};
constexpr std::u16string_view kModelPrinterName = u"RZ240";
constexpr std::u16string_view kModelDriverName = u"RZ240 Raster";
constexpr size_t kComModeCapacity = 79;
constexpr size_t kDriverNameCapacity = 220;
constexpr size_t kLanFieldCapacity = 31;
constexpr long kMaxDriverNames = 255;

// "NAME%02d", "IP_ADDRESS%03d".
std::u16string Numbered(std::u16string_view prefix, long n, size_t digits) {
  // Pads with leading zeros up to the given width: 7 with three digits becomes 007. A longer
  // number is kept whole, not cut.
  std::string number = std::to_string(n);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return std::u16string(prefix) + std::u16string(number.begin(), number.end());
}

// Ignores ASCII case and returns -1 for an unknown name. Callers must deal with -1 before using
// the result as an index or enum value.
template <size_t N>
int IndexIn(const std::array<std::u16string_view, N>& names, std::u16string_view value) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringAsciiCase(names[i], value)) return static_cast<int>(i);
  }
  return -1;
}

// Reads through to the file store on each call and caches nothing. It keeps references, so the
// store and the path must outlive it.
class IniReader {
 public:
  IniReader(const ProfileFiles& files, const std::u16string& path) : files_(files), path_(path) {}

  // The trimmed value, or none when the key is missing.
  std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key,
                                    size_t capacity = kIniValueCapacity) const {
    auto value = files_.Read(path_, section, key, capacity);
    // A key whose value equals kMissingValue counts as absent, just like one that is not there.
    if (!value || *value == kMissingValue) return std::nullopt;
    TrimIniValue(0, *value);
    return value;
  }
  // Makes a missing key and an empty value look the same. Callers that must tell them apart use
  // Get.
  std::u16string Text(std::u16string_view section, std::u16string_view key, size_t capacity = kIniValueCapacity) const {
    return Get(section, key, capacity).value_or(u"");
  }
  // False for a missing key. Switches rely on this: testing for ON makes a setting off by default,
  // and negating a test for OFF makes it on by default.
  bool Is(std::u16string_view section, std::u16string_view key, std::u16string_view word) const {
    const auto value = Get(section, key);
    return value && EqualsIgnoringAsciiCase(*value, word);
  }

 private:
  const ProfileFiles& files_;
  const std::u16string& path_;
};

void WriteNewFileDefaults(ProfileFiles& files, const std::u16string& path) {
  // The file is created before the first Write, so the defaults go into one that already begins
  // with the UTF-16 mark and the SPEC section.
  files.CreateNew(path, NewIniFileStart());
  struct Default {
    std::u16string_view section, key, value;
  };
  const Default defaults[] = {{u"SPEC", u"SPECKEY", u"OVERSEA"},  {u"PORT", u"PORTNAME", u"None"},
                              {u"COMPORT", u"COM_NO", u"COM1"},    {u"USBPORT", u"USB_NO", u"None"},
                              {u"LPTPORT", u"LPT_NO", u"LPT1"},    {u"PRNAME", u"PR_NO", kModelPrinterName},
                              {u"WINDRV", u"DRV_NO", kModelDriverName}, {u"WINPORT", u"WIN_NO", u"None"},
                              {u"LANPORT", u"LAN_NO", u"None"},    {u"IPADDRESSLIST", u"CNT", u"0"}};
  for (const Default& d : defaults) files.Write(path, d.section, d.key, std::u16string(d.value));
}

// With a count of 2, a missing NAME02 is kept as kMissingValue so that later names keep their
// positions. An empty NAME02 instead drops the names gathered so far and ends the loop. A list
// left empty, also by a count of 0, becomes the model's own driver.
void ReadDriverNames(const IniReader& ini, UtilityIni& result) {
  const long count = LeadingNumber(ini.Text(u"WINDRV", u"CNT"));
  result.driverNames.clear();
  for (long n = 1; n <= std::min(count, kMaxDriverNames); ++n) {
    const auto name = ini.Get(u"WINDRV", Numbered(u"NAME", n, 2), kDriverNameCapacity);
    if (name && name->empty()) {
      result.driverNames.clear();
      break;
    }
    result.driverNames.push_back(name.value_or(std::u16string(kMissingValue)));
  }
  if (result.driverNames.empty()) result.driverNames = {std::u16string(kModelDriverName)};
}

void ReadLanPrinters(const IniReader& ini, UtilityIni& result) {
  // The count comes from an editable file, so it is capped before it controls the loop.
  const long count = std::min<long>(LeadingNumber(ini.Text(u"IPADDRESSLIST", u"CNT")), kMaxLanPrinters);
  for (long n = 1; n <= count; ++n) {
    const auto address = ini.Get(u"IPADDRESSLIST", Numbered(u"IP_ADDRESS", n, 3), kLanFieldCapacity);
    const auto mac = ini.Get(u"IPADDRESSLIST", Numbered(u"MACADDRESS", n, 3), kLanFieldCapacity);
    // An entry needs both fields. The first incomplete one ends the list, and complete ones behind
    // it are not read.
    if (!address || !mac) break;
    result.lanPrinters.push_back({*address, *mac, u""});
  }
}

void ReadSerial(const ProfileFiles& files, const IniReader& ini, UtilityIni& result) {
  const int com = IndexIn(kComPorts, ini.Text(u"COMPORT", u"COM_NO"));
  // An unknown port name shows as index 0, yet com stays negative, so the settings below are the
  // default ones and not those stored for COM1.
  result.comIndex = com < 0 ? 0 : com;
  result.xonXoff = ini.Is(u"COMPORT", u"PROTCOL", u"XON/XOFF");
  std::u16string mode(kDefaultComModeString);
  if (com >= 0) {
    // The key is the port name with a colon, such as "COM2:". It lives in another file than the
    // INI, hence the direct read instead of the reader.
    const auto entry = files.Read(kWinIni, u"Ports", std::u16string(kComPorts[com]) + u":", kComModeCapacity);
    if (entry && *entry != kMissingValue) mode = *entry;
  }
  result.serial = ParseComModeString(mode);
}

}  // namespace

// Returns 18 bytes: the mark FF FE, then the eight characters of "[SPEC]" and its line end, each
// as its ASCII byte followed by 0, which is UTF-16 little-endian.
std::vector<uint8_t> NewIniFileStart() {
  std::vector<uint8_t> start{0xFF, 0xFE};
  for (char c : std::string("[SPEC]\r\n")) {
    start.push_back(static_cast<uint8_t>(c));
    start.push_back(0);
  }
  return start;
}

std::u16string_view PortKindName(PortKind kind) {
  const auto index = static_cast<size_t>(kind);
  // The check matters because a kind without an entry in the table would otherwise index past its
  // end; it gives an empty name.
  return index < kKindNames.size() ? kKindNames[index] : std::u16string_view{};
}

// Needs a writable store because a first run creates the file. The defaults are written before any
// key is read, so a new file goes through the same parsing as an old one.
UtilityIni LoadUtilityIni(ProfileFiles& files, const std::u16string& path) {
  if (!files.FileExists(path)) WriteNewFileDefaults(files, path);
  const IniReader ini(files, path);
  UtilityIni result;

  const int region = IndexIn(kSpecCodes, ini.Text(u"SPEC", u"SPECKEY"));
  result.region = region < 0 ? SalesRegion::Oversea : static_cast<SalesRegion>(region);
  // Derived from the region after its fallback, so a missing or unknown code counts as overseas.
  result.overseas = !(result.region == SalesRegion::Japan || result.region == SalesRegion::JapanK);

  const std::u16string chinese = ini.Text(u"LANGUAGESPEC", u"SPEC");
  result.chineseVariant = EqualsIgnoringAsciiCase(chinese, u"Simplified Chinese")   ? 0
                          : EqualsIgnoringAsciiCase(chinese, u"TraditionalChinese") ? 1
                                                                                     : 2;
  result.chineseLanguage = result.chineseVariant != 2;
  result.languageName = ini.Text(u"COUNTRY", u"LANGUAGE");

  const int kind = IndexIn(kKindNames, ini.Text(u"PORT", u"PORTNAME"));
  // The word None is not in the table either, so it arrives here as -1 like any unknown name.
  result.portKind = kind < 0 ? PortKind::None : static_cast<PortKind>(kind);
  ReadSerial(files, ini, result);
  const int lpt = IndexIn(kLptPorts, ini.Text(u"LPTPORT", u"LPT_NO"));
  result.lptIndex = lpt < 0 ? 0 : lpt;
  result.printerName = ini.Text(u"PRNAME", u"PR_NO");
  ReadDriverNames(ini, result);
  result.windowsPrinter = ini.Text(u"WINPORT", u"WIN_NO");
  result.usbPrinter = ini.Text(u"USBPORT", u"USB_NO");
  ReadLanPrinters(ini, result);
  result.lanAddress = ini.Text(u"LANPORT", u"LAN_NO");

  // Status check and buzzer stay on unless the file says OFF; printer test and automatic error
  // handling stay off unless it says ON.
  result.statusCheck = !ini.Is(u"STATUSCHECK", u"MODE", u"OFF");
  result.printerTest = ini.Is(u"PRINTERTEST", u"MODE", u"ON");
  result.errorAuto = ini.Is(u"ERRAUTO", u"MODE", u"ON");
  result.buzzer = !ini.Is(u"BUZZER", u"MODE", u"OFF");
  return result;
}

// Writes key by key, so keys it does not name, such as the MODE switches, keep their values.
void SaveUtilityIni(ProfileFiles& files, const std::u16string& path, const UtilityIniSave& save) {
  const IniReader ini(files, path);
  // Must be read before CNT is overwritten below; otherwise the old entries to delete could no
  // longer be counted.
  const long oldCount = LeadingNumber(ini.Text(u"IPADDRESSLIST", u"CNT"));
  const bool regionKeyMissing = !ini.Get(u"SPEC", u"SPECKEY");
  auto write = [&](std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    files.Write(path, section, key, std::u16string(value));
  };
  if (!save.languageName.empty()) write(u"COUNTRY", u"LANGUAGE", save.languageName);
  // An existing region is left alone, and an empty value counts as existing.
  if (regionKeyMissing) write(u"SPEC", u"SPECKEY", u"OVERSEA");
  write(u"PORT", u"PORTNAME", PortKindName(save.portKind));
  // The remainder keeps the index inside the table: 2 gives COM3, and 5 wraps round to COM2.
  write(u"COMPORT", u"COM_NO", kComPorts[static_cast<size_t>(save.comIndex) % kComPorts.size()]);
  write(u"USBPORT", u"USB_NO", save.usbDisplayText);
  write(u"LPTPORT", u"LPT_NO", kLptPorts[static_cast<size_t>(save.lptIndex) % kLptPorts.size()]);
  write(u"PRNAME", u"PR_NO", kModelPrinterName);
  write(u"WINDRV", u"DRV_NO", kModelDriverName);
  // An empty choice is stored as the caller's word for none, not as an empty value. The LAN
  // address below follows the same rule.
  write(u"WINPORT", u"WIN_NO", save.windowsPrinter.empty() ? save.noneText : save.windowsPrinter);
  write(u"LANPORT", u"LAN_NO", save.lanAddress.empty() ? save.noneText : save.lanAddress);
  const size_t count = std::min(save.lanPrinters.size(), kMaxLanPrinters);
  std::u16string countText;
  // Digits are widened one by one, since the store takes UTF-16 text.
  for (char c : std::to_string(count)) countText += static_cast<char16_t>(c);
  write(u"IPADDRESSLIST", u"CNT", countText);
  for (size_t i = 0; i < count; ++i) {
    // List positions start at 0 but key numbers at 1, so the first printer is stored as
    // IP_ADDRESS001.
    write(u"IPADDRESSLIST", Numbered(u"IP_ADDRESS", static_cast<long>(i + 1), 3), save.lanPrinters[i].address);
    write(u"IPADDRESSLIST", Numbered(u"MACADDRESS", static_cast<long>(i + 1), 3), save.lanPrinters[i].mac);
  }
  // Deletes what the shorter list leaves behind. With an old count of 3 and one printer now,
  // entries 2 and 3 go; passing nullopt removes the key. If the list did not shrink, the loop does
  // nothing.
  for (long n = static_cast<long>(count) + 1; n <= std::min<long>(oldCount, kMaxLanPrinters); ++n) {
    files.Write(path, u"IPADDRESSLIST", Numbered(u"IP_ADDRESS", n, 3), std::nullopt);
    files.Write(path, u"IPADDRESSLIST", Numbered(u"MACADDRESS", n, 3), std::nullopt);
  }
}

}  // namespace rz::utility
