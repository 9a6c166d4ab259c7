/*
 * Answers a spooler capability query from the settings in force for one printer. AnswerCapability
 * gathers the driver data, the printer's own DEVMODE and the custom papers, builds a job DEVMODE
 * from them and merges the caller's over it; Answer then picks the reply. List replies go through
 * Output, so one loop serves both the call that asks for the count and the one that fills the
 * array. The driver data is acquired first and must be released on each way out.
 */
#include "capabilities.h"

#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "custom_paper_files.h"
#include "devmode_merge.h"
#include "driver_data_file.h"
#include "driver_file_names.h"
#include "paper_lookup.h"
#include "profile_ini_section.h"
#include "resource_strings.h"
#include "ui_context.h"

namespace rz::ui::win32 {
namespace {

using driver::CustomPaperList;
using driver::DriverData;
namespace feature = driver::feature;

// DeviceCapabilities reports failure as -1; an unsupported capability gets the same reply.
constexpr DWORD kError = static_cast<DWORD>(-1);

// Writes into a caller's array when it gave one; the number of entries either way.
class Output {
 public:
  explicit Output(void* memory) : memory_(static_cast<uint8_t*>(memory)) {}
  template <typename T>
  void Put(T value) {
    // memcpy works at whatever alignment the caller's memory has. The offset moves on even without
    // memory, so both kinds of call take the same path.
    if (memory_) std::memcpy(memory_ + offset_, &value, sizeof value);
    offset_ += sizeof value;
  }
  void PutText(std::u16string_view text, size_t width) {
    if (memory_) {
      std::memset(memory_ + offset_, 0, width * 2);
      // `width` counts characters, including the terminator: a 64-character field takes at most 63
      // and a 24-character one 23. The field is zeroed first, which ends the text and clears the
      // rest.
      const size_t n = text.size() < width ? text.size() : width - 1;
      std::memcpy(memory_ + offset_, text.data(), n * 2);
    }
    offset_ += width * 2;
  }

 private:
  uint8_t* memory_;
  size_t offset_ = 0;
};

// Callers match ids, sizes and names by index, so Papers, PaperSizes and PaperNames must all list
// the driver's papers first and the custom ones after, in the same order.
DWORD Papers(const DriverData& data, const CustomPaperList& customs, void* out) {
  Output o(out);
  DWORD count = 0;
  for (const auto& p : data.Items(feature::kPapers)) o.Put<uint16_t>(p.Value()), ++count;
  for (const auto& c : customs) o.Put<uint16_t>(c.PaperId), ++count;
  return count;
}

DWORD PaperSizes(const DriverData& data, const CustomPaperList& customs,
                 const driver::DriverDevMode& dev, void* out) {
  Output o(out);
  DWORD count = 0;
  for (const auto& p : data.Items(feature::kPapers)) {
    // The user-defined paper has no fixed size; it takes the one in the merged DEVMODE, so a size
    // the caller passed in shows up here.
    const bool user = p.Value() == driver::kUserPaperId;
    o.Put<int32_t>(user ? dev.priv.UserPaperWidth : p.I32(driver::paper::kWidth));
    o.Put<int32_t>(user ? dev.priv.UserPaperLength : p.I32(driver::paper::kLength));
    ++count;
  }
  for (const auto& c : customs) {
    o.Put<int32_t>(c.PrintWidth);
    o.Put<int32_t>(c.PaperLength);
    ++count;
  }
  return count;
}

DWORD PaperNames(const DriverData& data, const CustomPaperList& customs, void* out) {
  Output o(out);
  DWORD count = 0;
  for (const auto& p : data.Items(feature::kPapers)) o.PutText(p.Name(), 64), ++count;
  for (const auto& c : customs) o.PutText(driver::FieldText(c.Name, 32), 64), ++count;
  return count;
}

// The packed extent (width in the low word, length in the high word), also written out.
DWORD Extent(const DriverData& data, size_t at, void* out) {
  const auto* width = data.First(feature::kUserWidth);
  const auto* length = data.First(feature::kUserLength);
  const int32_t w = width ? width->I16(at) : 0, l = length ? length->I16(at) : 0;
  Output o(out);
  o.Put<int32_t>(w);
  o.Put<int32_t>(l);
  return MAKELONG(static_cast<WORD>(w), static_cast<WORD>(l));
}

DWORD Resolutions(const DriverData& data, void* out) {
  Output o(out);
  DWORD count = 0;
  // Each entry is a pair of 32-bit numbers, horizontal then vertical, and the count is of pairs.
  for (const auto& r : data.Items(feature::kResolution)) {
    o.Put<int32_t>(r.I16(22));
    o.Put<int32_t>(r.I16(24));
    ++count;
  }
  return count;
}

DWORD Answer(WORD capability, const DriverData& data, const CustomPaperList& customs,
             const driver::DriverDevMode& dev, void* out) {
  switch (capability) {
    case DC_FIELDS: return dev.pub.dmFields;
    case DC_PAPERS: return Papers(data, customs, out);
    case DC_PAPERSIZE: return PaperSizes(data, customs, dev, out);
    case DC_MINEXTENT: return Extent(data, 16, out);
    case DC_MAXEXTENT: return Extent(data, 18, out);
    case DC_BINS: {
      Output o(out);
      DWORD count = 0;
      // Same items and order as DC_BINNAMES, so a bin's number and name share an index.
      for (const auto& s : data.Items(feature::kSource)) o.Put<uint16_t>(s.Value()), ++count;
      return count;
    }
    case DC_DUPLEX: return 0;
    case DC_SIZE: return driver::kPublicSize;
    case DC_EXTRA: return driver::kPrivateSize;
    case DC_VERSION: return driver::kSpecVersion;
    case DC_DRIVER: return driver::kDriverVersion;
    case DC_BINNAMES: {
      Output o(out);
      DWORD count = 0;
      for (const auto& s : data.Items(feature::kSource)) o.PutText(s.Name(), 24), ++count;
      return count;
    }
    case DC_ENUMRESOLUTIONS: return Resolutions(data, out);
    case DC_FILEDEPENDENCIES:
      // No dependent files: an empty string and a count of 0.
      if (out) *static_cast<wchar_t*>(out) = 0;
      return 0;
    case DC_TRUETYPE: return static_cast<DWORD>(dev.pub.dmTTOption);
    case DC_PAPERNAMES: return PaperNames(data, customs, out);
    // Landscape is portrait turned by 270 degrees.
    case DC_ORIENTATION: return 270;
    case DC_COPIES: return 999;
    case 20: case 22: return 1;
    case 30: return 0;
    case 32:
      if (out) *static_cast<uint16_t*>(out) = 0;
      return 0;
    default: return kError;
  }
}

}  // namespace

DWORD AnswerCapability(HANDLE printer, const wchar_t* deviceName, WORD capability,
                         void* output, const DEVMODEW* devmode) {
  auto data = driver::win32::AcquireDriverData(printer);
  if (!data) return kError;
  DWORD needed = 0;
  // This call is meant to fail: it only yields the buffer size for the next one.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    driver::win32::ReleaseDriverData(std::move(data));
    return kError;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  CustomPaperList customs;
  // The result is not checked, because a failed load leaves the list empty and the query can still
  // be answered from the driver's own papers.
  LoadCustomPapers(printer, info->pDriverName ? info->pDriverName : L"", customs);
  const std::wstring plugin = PluginPath();
  const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(plugin));
  const auto names = driver::win32::ResourceStrings::Open(
      driver::win32::ResourceLibraryPath(plugin, plugin));
  const std::wstring device = deviceName ? deviceName : L"";
  auto dev = std::make_unique<driver::DriverDevMode>();
  // info->pDevMode points into `buffer`, which therefore has to stay alive through this call.
  driver::BuildJobDevMode(*dev, std::u16string(device.begin(), device.end()), *data, ini,
                          names.get(), customs, CallerDevMode(info->pDevMode));
  const auto caller = CallerDevMode(devmode);
  // The caller's settings are merged last so that they win; without them the printer's defaults
  // stand.
  if (!caller.empty()) driver::MergeDevMode(*dev, caller, *data, customs);
  const DWORD answer = Answer(capability, *data, customs, *dev, output);
  driver::win32::ReleaseDriverData(std::move(data));
  return answer;
}

}  // namespace rz::ui::win32
