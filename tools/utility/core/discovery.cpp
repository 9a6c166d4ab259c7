/*
 * Turns raw names and numbers from the system into the small codes the utility works with: USB
 * paths into display texts, ports into classes, drivers into model codes, typed addresses into
 * error codes. The functions keep no state and make no system calls of their own; WindowsPortClass
 * gets port descriptions through a callback. Failures come back as an empty optional or a reserved
 * code such as 240 or port class 7, and EligibleWindowsPrinter relies on that class to turn a
 * printer down.
 */
#include "discovery.h"

#include <array>
#include <charconv>

#include "ini_value.h"
#include "kwlink/kw_records.h"

namespace rz::utility {
namespace {

// Text from `start` up to `stop` (exclusive), or none when `stop` does not follow.
std::optional<std::u16string_view> Between(std::u16string_view text, size_t start, char16_t stop) {
  const size_t end = text.find(stop, start);
  if (end == std::u16string_view::npos) return std::nullopt;
  return text.substr(start, end - start);
}

struct DriverCode {
  std::u16string_view driver;
  int code;
};
// Names are compared whole and with case, so each variant such as "(FC)" needs its own row. The
// array size must equal the number of rows: a spare element would have an empty name and code 0,
// and would match an empty driver name.
constexpr std::array<DriverCode, 22> kDriverCodes{{
    {u"QRN KM-730 Raster", 18},        {u"QRN KM-730 Raster (FC)", 18},  {u"QRN KM-730 Raster (BM)", 19},
    {u"QRN KM-730 Raster (BM/FC)", 19}, {u"QRN KM-730 Raster (PFBM)", 20}, {u"QRN KM-735 Raster", 21},
    {u"QRN KM-735 Raster (WL)", 21},   {u"QRN KM-738 Raster", 22},       {u"QRN KM-520 Raster", 23},
    {u"QRN KM-420 Raster", 24},        {u"QRN KM-2200 Series", 25},      {u"QRN KM-2200 Raster", 26},
    {u"QRN KM-2400 Raster", 27},       {u"QRN VRT-880 Raster", 28},      {u"HV-470 Raster", 29},
    {u"HV-610-611 Raster", 30},        {u"RZ240 Raster", 31},            {u"VRT-880 Raster", 32},
    {u"KM-2200 Raster", 33},           {u"KM-2400 Raster", 34},          {u"NC-120 Series", 35},
    {u"NC-260 Raster", 37},
}};

// substr shortens the count to what is there, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::u16string_view text, std::u16string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::optional<UsbPrinterFound> MatchUsbDevicePath(std::u16string_view path, std::u16string_view usbId) {
  const size_t vid = path.find(u"vid_");
  if (vid == std::u16string_view::npos) return std::nullopt;
  const auto vendor = Between(path, vid + 4, u'&');
  if (!vendor) return std::nullopt;
  // The search goes on from the '&' that ended the vendor part, so a "pid_" standing earlier in
  // the path is not taken.
  const size_t pid = path.find(u"pid_", vid + 4 + vendor->size());
  if (pid == std::u16string_view::npos) return std::nullopt;
  const auto product = Between(path, pid + 4, u'#');
  if (!product) return std::nullopt;
  const auto serial = Between(path, pid + 4 + product->size() + 1, u'#');
  if (!serial) return std::nullopt;
  std::u16string id(*vendor);
  id.append(u"/").append(*product).append(u"/");
  // A path with "vid_2b9d&pid_7a08#1234#" gives the id "2b9d/7a08/". The closing slash makes the
  // product match in full: "7a081" would give "2b9d/7a081/" and fail. Letter case counts.
  if (id.compare(0, usbId.size(), usbId) != 0 || id.size() < usbId.size()) return std::nullopt;
  UsbPrinterFound found{std::u16string(u"USB(Serial No:"), std::u16string(path)};
  found.displayText.append(*serial).append(u")");
  // The fixed text takes 15 of the 30 characters, which leaves 15 for the serial number.
  if (found.displayText.size() > kUsbDisplayTextLength || path.size() > kUsbDevicePathLength) return std::nullopt;
  return found;
}

std::u16string UsbPortLabel(std::u16string_view displayText) {
  constexpr std::u16string_view kStart = u"USB(Serial No:";
  std::u16string label(u" ");
  // Text without the expected start is kept whole and only gets the leading space.
  if (!StartsWith(displayText, kStart)) return label.append(displayText);
  return label.append(u"USB(").append(displayText.substr(kStart.size()));
}

int WindowsPortClass(bool networkConnection, std::u16string_view portName, const PortDescriptionLookup& lookup) {
  if (networkConnection) return 7;
  if (StartsWith(portName, u"LPT")) return 2;
  if (StartsWith(portName, u"USB")) return 1;
  if (StartsWith(portName, u"COM")) return 0;
  // This must come before the test for ':' and '.', which "FILE:" would also meet.
  if (StartsWith(portName, u"FILE:")) return 6;
  if (StartsWith(portName, u"\\\\") || StartsWith(portName, u"http://") ||
      portName.find_first_of(u":.") != std::u16string_view::npos) {
    // An empty callback counts as a port that is not listed, and such a port is taken as LAN (4).
    // A listed port is LAN only if its description has the text below.
    const auto description = lookup ? lookup(portName) : std::nullopt;
    if (!description) return 4;
    return description->find(u"Vessaline LPR Port") != std::u16string::npos ? 4 : 7;
  }
  return 7;
}

int WindowsModelCode(std::u16string_view driverName, bool networkConnection) {
  if (networkConnection) return kUnknownModelCode;
  for (const DriverCode& entry : kDriverCodes) {
    if (entry.driver == driverName) return entry.code;
  }
  return kUnknownModelCode;
}

bool EligibleWindowsPrinter(int portClass, std::u16string_view driver, std::u16string_view modelDriver) {
  // Unlike the exact match in WindowsModelCode, this one ignores ASCII case.
  return portClass != 7 && EqualsIgnoringAsciiCase(driver, modelDriver);
}

std::optional<std::string> LanDeviceModel(const uint8_t* block, size_t capacity, long length) {
  // The block starts with two length bytes. The test also stops a negative length before the cast
  // to size_t would make it huge.
  if (length < 2) return std::nullopt;
  const auto id = kwlink::ReadDeviceIdText(block, capacity, static_cast<size_t>(length));
  if (!id) return std::nullopt;
  return kwlink::DeviceIdModel(*id);
}

int CheckNewLanAddress(std::u16string_view address, const std::vector<LanPrinterRecord>& list) {
  int numbers[4] = {};
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t end = part < 3 ? address.find(u'.', at) : address.size();
    // Refuses a missing dot, an empty part and more than three digits, which also keeps the sum
    // below from overflowing. The fourth part runs to the end of the text, so a fifth number fails
    // on its dot as a non-digit.
    if (end == std::u16string_view::npos || end == at || end - at > 3) return -3;
    for (size_t i = at; i < end; ++i) {
      if (address[i] < u'0' || address[i] > u'9') return -3;
      numbers[part] = numbers[part] * 10 + (address[i] - u'0');
    }
    if (numbers[part] > 255) return -3;
    at = end + 1;
  }
  if (numbers[3] == 0 || numbers[3] == 255) return -3;
  // Duplicates are looked for before the size is checked, so an address already in a full list
  // gives -20, not -27.
  for (const LanPrinterRecord& printer : list) {
    if (printer.address == address) return -20;
  }
  return list.size() >= kMaxLanPrinters ? -27 : 0;
}

int OsKindOf(OsPlatform platform, uint32_t major, uint32_t minor, uint32_t build) {
  if (platform == OsPlatform::NT) return major <= 4 ? 4 : major == 5 ? 5 : 6;
  if (platform != OsPlatform::Windows9x) return 0;
  // On Windows 9x the high word of the build number repeats the version, so only the low word is
  // compared.
  const uint32_t number = build & 0xFFFF;
  if (major == 4 && minor == 90) return 3;
  if (major == 4 && minor == 10) return number == 1998 ? 2 : number == 2222 ? 3 : 0;
  return 0;
}

int SpeedListKind(int modelCode) {
  switch (modelCode) {
    case 22: case 29: case 37: return 2;
    case 25: case 27: case 28: case 30: case 32: case 34: case 36: return 1;
    default: return 0;
  }
}

}  // namespace rz::utility
