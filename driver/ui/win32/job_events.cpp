/*
 * Answers the calls made around a print job: checking its DEVMODE, converting DEVMODEs, upgrading
 * a printer's stored data and reacting to document events. The functions that need the driver data
 * acquire it and release it within the same call. Document events mark the DEVMODE before a DC is
 * created and send two escapes once the DC exists or has been reset. Those escapes go through a
 * replaceable function shared by the whole module, with ExtEscape as the fallback.
 */
#include "job_events.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "custom_paper_files.h"
#include "default_devmode.h"
#include "devmode_convert.h"
#include "driver_data_file.h"
#include "driver_file_names.h"
#include "job_check.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "profile_ini_section.h"
#include "resource_strings.h"
#include "win32/critical_section.h"
#include "ui_context.h"
#include "user_locale.h"

namespace rz::ui::win32 {
namespace {

constexpr int kEscapeDc = 15002, kEscapePath = 15003;
constexpr uint32_t kCreatedDcFlag = 0x80000000;
// 328 bytes, the sum of the dmSize and dmDriverExtra that kCdmConvert351 writes; all of these must
// change together.
constexpr uint32_t kConvert351Size = 192 + 136;

rz::win32::CriticalSection& UpgradeLock() {
  static rz::win32::CriticalSection lock;
  return lock;
}

std::wstring DriverNameOf(HANDLE printer) {
  DWORD needed = 0;
  // The first call only asks for the size, and a needed of 0 means it failed. pDriverName points
  // into the buffer, so the name is returned as a copy.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pDriverName ? info->pDriverName : L"";
}

// cchNeeded counts the terminator and is set even without a buffer, so the caller can provide one.
// Longer text is cut: 40 characters with a cchErrorStr of 10 give a cchNeeded of 41 and 9
// characters plus the terminator.
void ReportError(DevQueryPrintInfo& info, UINT message) {
  const std::wstring text = PluginText(message).substr(0, 256);
  info.cchNeeded = static_cast<DWORD>(text.size() + 1);
  if (!info.pszErrorStr || info.cchErrorStr == 0) return;
  const size_t n = std::min<size_t>(text.size(), info.cchErrorStr - 1);
  std::memcpy(info.pszErrorStr, text.data(), n * sizeof(wchar_t));
  info.pszErrorStr[n] = 0;
}

// A DEVMODE of this driver: known size, the private size and the mark.
DEVMODEW* OwnDevMode(void* pointer) {
  auto* dm = static_cast<DEVMODEW*>(pointer);
  if (!dm) return nullptr;
  const uint16_t size = dm->dmSize;
  if ((size != 188 && size != 212 && size != 220) || dm->dmDriverExtra != driver::kPrivateSize) {
    return nullptr;
  }
  uint32_t mark = 0;
  // The mark is the first four bytes of the private part, which begins dmSize bytes in, so both
  // sizes have to be checked before it is read.
  std::memcpy(&mark, reinterpret_cast<const uint8_t*>(dm) + size, sizeof mark);
  return mark == driver::kPrivateMark ? dm : nullptr;
}

EscapeSeam& Seam() {
  static EscapeSeam seam;
  return seam;
}

void Escape(HDC dc, int escape, const void* data, size_t size) {
  if (Seam()) {
    Seam()(dc, escape, {static_cast<const uint8_t*>(data), size});
    return;
  }
  ExtEscape(dc, escape, static_cast<int>(size), static_cast<LPCSTR>(data), 0, nullptr);
}

void SendEscapes(HDC dc) {
  // Widened to 64 bits so that the escape carries 8 bytes in 32-bit and 64-bit processes alike.
  uint64_t handle = reinterpret_cast<uintptr_t>(dc);
  Escape(dc, kEscapeDc, &handle, sizeof handle);
  wchar_t path[260] = {};
  // The whole zero-filled buffer is sent, 520 bytes, whatever the length of the path.
  if (GetModuleFileNameW(PluginModule(), path, 260)) Escape(dc, kEscapePath, path, sizeof path);
}

}  // namespace

void SetEscapeSeam(EscapeSeam seam) { Seam() = std::move(seam); }

std::wstring PluginText(UINT id) {
  const wchar_t* text = nullptr;
  // A buffer length of 0 makes LoadStringW hand out a pointer into the resource itself. That text
  // need not be terminated, so the returned length bounds the copy.
  const int length = LoadStringW(PluginModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// TRUE lets the job go on, and a job without a DEVMODE has nothing to check. A message of 0 from
// CheckJobDevMode means no objection; any other value is a text id that ReportError passes back.
BOOL QueryPrint(DevQueryPrintInfo* info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  auto data = driver::win32::AcquireDriverData(info->hPrinter);
  if (!data) {
    ReportError(*info, job_message::kNoDataFile);
    return FALSE;
  }
  driver::CustomPaperList customs;
  LoadCustomPapers(info->hPrinter, DriverNameOf(info->hPrinter), customs);
  const int message = CheckJobDevMode(CallerDevMode(info->pDevMode), *data, customs);
  driver::win32::ReleaseDriverData(std::move(data));
  if (message == 0) return TRUE;
  ReportError(*info, static_cast<UINT>(message));
  return FALSE;
}

BOOL ConvertDevMode(const wchar_t* printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size,
                    DWORD mode) {
  // The default needs no input; the conversions read one.
  if (!size || (!in && mode != kCdmDriverDefault)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto input = CallerDevMode(in);
  switch (mode) {
    case kCdmConvert: {
      // In this mode out must already hold a header: its dmSize and dmDriverExtra state the wanted
      // layout, so 220 and 100 need a *size of at least 320.
      if (out && *size >= static_cast<LONG>(out->dmSize) + out->dmDriverExtra) {
        std::span<uint8_t> target(reinterpret_cast<uint8_t*>(out),
                                  static_cast<size_t>(out->dmSize) + out->dmDriverExtra);
        if (driver::ConvertDevModeParts(input, target) > 0) {
          *size = out->dmSize + out->dmDriverExtra;
          return TRUE;
        }
      }
      break;
    }
    case kCdmConvert351: {
      if (!out || *size < static_cast<LONG>(kConvert351Size)) {
        *size = kConvert351Size;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      // Unlike kCdmConvert, this mode fixes the layout itself, so the header is written before the
      // conversion and not taken from the caller.
      out->dmSpecVersion = 0x0320;
      out->dmSize = 192;
      out->dmDriverVersion = 0x0350;
      out->dmDriverExtra = 136;
      std::span<uint8_t> target(reinterpret_cast<uint8_t*>(out), kConvert351Size);
      if (driver::ConvertDevModeParts(input, target) > 0) {
        *size = kConvert351Size;
        return TRUE;
      }
      break;
    }
    case kCdmDriverDefault: {
      if (!out || *size < static_cast<LONG>(driver::kDevModeSize)) {
        *size = driver::kDevModeSize;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      *size = driver::kDevModeSize;
      HANDLE printer = nullptr;
      if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) break;
      auto data = driver::win32::AcquireDriverData(printer);
      // The handle serves only to get the driver data, so it is closed before the result is
      // tested, which covers both outcomes.
      ClosePrinter(printer);
      if (!data) break;
      const std::wstring plugin = PluginPath();
      const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(plugin));
      const auto names = driver::win32::ResourceStrings::Open(
          driver::win32::ResourceLibraryPath(plugin, plugin));
      auto dev = std::make_unique<driver::DriverDevMode>();
      const std::wstring name = printerName ? printerName : L"";
      driver::BuildDefaultDevMode(*dev, std::u16string(name.begin(), name.end()), *data, ini,
                                  names.get());
      driver::win32::ReleaseDriverData(std::move(data));
      std::memcpy(out, dev.get(), driver::kDevModeSize);
      return TRUE;
    }
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL UpgradePrinter(DWORD, BYTE* info) {
  const auto* upgrade = reinterpret_cast<const DriverUpgradeInfo1*>(info);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!upgrade || !upgrade->pPrinterName ||
      !OpenPrinterW(upgrade->pPrinterName, &printer, &access)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool ok = false;
  {
    // Lets one upgrade run at a time in this process. The block ends the lock before ClosePrinter,
    // and store works on the handle, so the handle must stay open until the block is left.
    rz::win32::Lock lock(UpgradeLock());
    if (auto data = driver::win32::AcquireDriverData(printer)) {
      const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(PluginPath()));
      driver::win32::PrinterRegistryData store(printer);
      ok = driver::UpgradePrinterData(store, *data, ini, driver::win32::CurrentUserLocale());
      driver::win32::ReleaseDriverData(std::move(data));
    }
  }
  ClosePrinter(printer);
  return ok ? TRUE : FALSE;
}

// Answers 1 for the events listed, even when the input is too short or the DEVMODE is not this
// driver's, and 0 for the rest.
int HandleDocumentEvent(HANDLE, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      if (!in || inSize < sizeof(DOCEVENT_CREATEDCPRE)) return 1;
      auto* pre = static_cast<DOCEVENT_CREATEDCPRE*>(in);
      DEVMODEW* dm = OwnDevMode(const_cast<DEVMODEW*>(pre->pdm));
      if (!dm) return 1;
      uint32_t flags = 0;
      uint8_t* privatePart = reinterpret_cast<uint8_t*>(dm) + dm->dmSize;
      // The flag is set in the caller's own DEVMODE, not in a copy, and out receives a pointer to
      // that same record.
      std::memcpy(&flags, privatePart + offsetof(driver::PrivateDevMode, PrivateFlags), 4);
      flags |= kCreatedDcFlag;
      std::memcpy(privatePart + offsetof(driver::PrivateDevMode, PrivateFlags), &flags, 4);
      if (out && outSize >= sizeof(DEVMODEW*)) std::memcpy(out, &dm, sizeof dm);
      return 1;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      if (dc) SendEscapes(dc);
      return 1;
    case DOCUMENTEVENT_STARTDOC:
    case DOCUMENTEVENT_STARTPAGE:
    case DOCUMENTEVENT_STARTDOCPOST:
      return 1;
    default:
      return 0;
  }
}

}  // namespace rz::ui::win32
