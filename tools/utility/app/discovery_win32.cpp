// The printers the utility can reach: USB printers of the model, Windows printers and LAN
// printers found through KwLink32's search.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <vector>

#include "discovery.h"
#include "kwlink/kw_records.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// A buffer that grows while the enumeration asks for more.
template <typename Call>
std::vector<BYTE> Enumerate(Call call, DWORD& count) {
  std::vector<BYTE> buffer;
  DWORD needed = 0;
  count = 0;
  // The first call passes no buffer and size 0, so that the system reports the size it needs; the
  // next one gets a buffer of that size. If the list has grown in between, the loop goes round
  // once more.
  while (!call(buffer.empty() ? nullptr : buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count)) {
    // Any other error ends the loop, and so does a needed size the buffer already has, which would
    // otherwise repeat the same call forever. The count goes back to 0 so that callers don't walk
    // an empty buffer.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) {
      count = 0;
      return {};
    }
    buffer.assign(needed, 0);
  }
  return buffer;
}

// A std::wstring cannot be built from a null pointer, and the spooler leaves fields null when they
// have no value.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

}  // namespace

// Gives 0 with at least one match, -5 when no path belongs to the model and -29 when the seam has
// no path list. Both failures leave one row of the "none" text, so the list is never empty
// afterwards.
int BuildUsbPrinterList(Utility& u) {
  ports::PortSeam& seam = u.options.seam ? *u.options.seam : ports::CurrentPortSeam();
  u.selection.usb.clear();
  int result = -5;
  if (const auto paths = seam.UsbPrinterDevicePaths()) {
    for (const std::string& path : *paths) {
      const std::u16string wide(path.begin(), path.end());
      if (const auto found = MatchUsbDevicePath(wide, kModelUsbId)) {
        u.selection.usb.push_back({Wide(found->displayText), Wide(found->devicePath), L"USB"});
      }
    }
    if (!u.selection.usb.empty()) result = 0;
  } else {
    result = -29;
  }
  if (result != 0) {
    const std::wstring none = u.NoneText();
    u.selection.usbIndex = 0;
    u.selection.usb = {{none, none, none}};
  }
  // A choice kept from an earlier, longer list falls back to the first row: index 2 with two
  // printers becomes 0.
  if (u.selection.usbIndex >= static_cast<int>(u.selection.usb.size())) u.selection.usbIndex = 0;
  return result;
}

int BuildWindowsPrinterList(Utility& u) {
  // The eligible list holds positions in the windows list, so it is emptied along with it;
  // BuildEligibleList has to run again afterwards.
  u.selection.eligible.clear();
  u.selection.windows.clear();
  DWORD printerCount = 0, portCount = 0;
  const auto printers = Enumerate(
      [](BYTE* b, DWORD size, DWORD* needed, DWORD* count) {
        return EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, b, size, needed, count);
      },
      printerCount);
  const auto portBuffer = Enumerate(
      [](BYTE* b, DWORD size, DWORD* needed, DWORD* count) { return EnumPortsW(nullptr, 2, b, size, needed, count); },
      portCount);
  // The entries and the strings they point to lie inside portBuffer, which must therefore live as
  // long as lookup is used.
  const auto* portInfo = reinterpret_cast<const PORT_INFO_2W*>(portBuffer.data());
  // An unknown port gives no value, while a known port without a description gives an empty
  // string.
  const PortDescriptionLookup lookup = [&](std::u16string_view name) -> std::optional<std::u16string> {
    for (DWORD i = 0; i < portCount; ++i) {
      if (portInfo[i].pPortName && U16(portInfo[i].pPortName) == name) return U16(Text(portInfo[i].pDescription));
    }
    return std::nullopt;
  };
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printers.data());
  for (DWORD i = 0; i < printerCount; ++i) {
    const bool network = info[i].pServerName != nullptr && info[i].pServerName[0] != 0;
    WindowsPrinterRecord record;
    // The strings are copied because the originals go away with the printers buffer on return.
    record.portName = Text(info[i].pPortName);
    record.printerName = Text(info[i].pPrinterName);
    record.driverName = Text(info[i].pDriverName);
    record.portClass = WindowsPortClass(network, U16(record.portName), lookup);
    record.modelCode = WindowsModelCode(U16(record.driverName), network);
    record.savedKind = PortKind::None;
    u.selection.windows.push_back(std::move(record));
  }
  if (u.selection.windows.empty()) {
    const std::wstring none = u.NoneText();
    WindowsPrinterRecord placeholder;
    placeholder.portName = placeholder.printerName = placeholder.driverName = none;
    u.selection.windows = {placeholder};
    return -19;
  }
  return 0;
}

void BuildEligibleList(Utility& u) {
  u.selection.eligible.clear();
  // The first driver name from the ini replaces the built-in one; further names play no part here.
  const std::u16string driver = u.ini.driverNames.empty() ? std::u16string(kModelDriverName) : u.ini.driverNames[0];
  for (size_t i = 0; i < u.selection.windows.size() && u.selection.eligible.size() < kMaxLanPrinters; ++i) {
    const WindowsPrinterRecord& r = u.selection.windows[i];
    if (EligibleWindowsPrinter(r.portClass, U16(r.driverName), driver)) {
      u.selection.eligible.push_back(static_cast<int>(i));
    }
  }
}

int SearchLanPrinters(const kwlink::KwFunctions& kw, std::vector<LanPrinterRecord>& found) {
  const long search = kw.KwOpenSearch();
  // -10 means that the search could not be opened, -19 at the end that found is empty. Records are
  // appended to found without clearing it, so entries already there would also lead to 0.
  if (search == -1) return -10;
  std::vector<BYTE> area(kMaxLanPrinters * kwlink::kSearchRecordSize, 0);
  long count = 0;
  // A return of 0 voids the count, whatever the call has written to it.
  if (kw.KwSendSearch(search, area.data(), static_cast<long>(kMaxLanPrinters), kwlink::kSearchTries,
                      kwlink::kSearchFlags, &count) == 0) {
    count = 0;
  }
  // The library's count is trusted only as far as the area holds records.
  count = std::clamp<long>(count, 0, static_cast<long>(kMaxLanPrinters));
  for (long i = 0; i < count; ++i) {
    const BYTE* record = area.data() + static_cast<size_t>(i) * kwlink::kSearchRecordSize;
    const long status = kw.KwOpenStatus(record);
    // One device that cannot be opened or read is passed over, and the search goes on with the
    // next.
    if (status == -1) continue;
    std::vector<BYTE> id(512, 0);
    long length = 0;
    const bool read = kw.KwGetDeviceID(status, id.data(), static_cast<long>(id.size()), &length) != 0;
    // The status is closed even after a failed read so that the handle doesn't stay open; the
    // device counts only when both calls succeed.
    const bool closed = kw.KwCloseStatus(status) != 0;
    if (!read || !closed) continue;
    const auto model = LanDeviceModel(id.data(), id.size(), length);
    if (!model || *model != kModelAnswerName) continue;
    const kwlink::SearchRecord fields = kwlink::ReadSearchRecord(record);
    // Address and MAC are cut to 31 characters; the model name is kept whole.
    found.push_back({std::u16string(fields.address.begin(), fields.address.end()).substr(0, 31),
                     std::u16string(fields.mac.begin(), fields.mac.end()).substr(0, 31),
                     std::u16string(model->begin(), model->end())});
  }
  kw.KwCloseSearch(search);
  return found.empty() ? -19 : 0;
}

}  // namespace rz::utility
