/*
 * Runs one exchange from a drawer's device name to a paired USB printer and its port text.
 * Exchange derives the printer's name and key, then tries the printer's DevEn semaphore, and that
 * result picks the path: pair here, or wait for the other holder and read the entry again. Pairing
 * is driven by PairUsbPrinter, which calls back into the private overrides to list, open, query
 * and configure devices. Those overrides depend on printerName_ and settings_, so both are filled
 * before it is called.
 */
#include "opos/drawer/prn_exch.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "opos/drawer/exchange_setting_block.h"
#include "opos/link/decimal_text.h"
#include "opos/link/usb_printer_match.h"
#include "opos/link/user_record_paths.h"
#include "opos/service/load_device_settings.h"
#include "opos/service/registry_device_entry.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"

namespace rz::opos {
namespace {

constexpr DWORD kUsbWriteWaitMs = 1500;
constexpr DWORD kUsbReadWaitMs = 1000;
constexpr long kDevEnWaitMs = 200;
constexpr int kOnLineAttempts = 5;

constexpr std::string_view kExchangeModels[] = {"KM730USB", "KM520USB", "RZ240USB", "KM738USB", "KM420USB"};

// Matches anywhere in the name, so a prefix or suffix around the model does no harm:
// "RZ240USBPRT_2" counts.
bool NamesExchangeModel(const std::string& printerName) {
  for (std::string_view model : kExchangeModels) {
    if (printerName.find(model) != std::string::npos) return true;
  }
  return false;
}

// The values of the printer entry whose defaults are the drawer's own.
void ApplyDrawerDefaults(CPrinterSettings& settings, const DeviceEntrySource& entry) {
  // The fallbacks apply only to absent values; an entry that holds an empty text keeps it.
  settings.protocol = entry.MachineValue("Protocol").value_or("19200,N,8,1,x");
  settings.sendTimeout = entry.MachineValue("SendTimeout").value_or("1200");
  settings.drawerOnTimer = ParseDecimal(entry.MachineValue("OnTimer").value_or("20"));
  settings.drawerOffTimer = ParseDecimal(entry.MachineValue("OffTimer").value_or("80"));
}

}  // namespace

PrnExch::PrnExch(ports::PortSeam* seam) : seam_(seam) { settings_.portInterface = PortInterface::Usb; }

// "KM730USBDR1" and "KM730USBDR2" both give "KM730USBPRT", so two drawers of one printer share its
// entry and locks. A name with neither text comes back unchanged.
std::string PrnExch::PrinterDeviceName(const std::string& drawerDeviceName) {
  return ReplaceAll(ReplaceAll(drawerDeviceName, "DR1", "PRT"), "DR2", "PRT");
}

// The drawer's defaults go in after the general load because they overwrite the same fields; the
// other way round the load would have the last word.
void PrnExch::ReadPrinterEntry() {
  const RegistryDeviceEntry entry(keyPath_);
  LoadDeviceSettings(settings_, entry, keyPath_, printerName_);
  ApplyDrawerDefaults(settings_, entry);
  port_ = settings_.port;
}

int PrnExch::Exchange(const std::string& drawerDeviceName) {
  printerName_ = PrinterDeviceName(drawerDeviceName);
  // Another model is no error: the call ends with success and port_ still empty.
  if (!NamesExchangeModel(printerName_)) return OPOS_SUCCESS;
  keyPath_ = PosPrinterKeyPath(printerName_);
  if (!RegistryDeviceEntry(keyPath_).Exists()) return OPOS_E_NOEXIST;
  const bool printerFree = locks_.LockDevEnSemaphore(printerName_, kDevEnWaitMs) != FALSE;
  ReadPrinterEntry();
  // Three reset time-outs, computed wide: the entry's value may be as large as a long.
  const long exchWaitMs = static_cast<long>(
      std::clamp<std::int64_t>(3 * std::int64_t{ParseDecimal(settings_.resetTimeout)}, LONG_MIN, LONG_MAX));
  if (!printerFree) {
    // The printer's service object holds the printer: its own exchange records the port.
    Sleep(1);
    // The first read was needed for the reset time-out that sets this wait; a resetTimeout of
    // "5000" allows 15000 ms. The port may have been recorded since then, so the entry is read
    // again once the lock is held.
    if (!locks_.LockExchSemaphore(printerName_, exchWaitMs)) return OPOS_E_TIMEOUT;
    ReadPrinterEntry();
    locks_.UnlockExchSemaphore();
    return OPOS_SUCCESS;
  }
  if (!locks_.LockExchSemaphore(printerName_, exchWaitMs)) {
    // The DevEn semaphore was obtained above, so this exit has to give it back as well.
    locks_.UnlockDevEnSemaphore();
    return OPOS_E_TIMEOUT;
  }
  const int paired = PairUsbPrinter(settings_, printerName_, *this);
  // Taken over whatever `paired` says; the caller tells success by the result code, not by a
  // filled port.
  port_ = settings_.port;
  locks_.UnlockExchSemaphore();
  locks_.UnlockDevEnSemaphore();
  return paired;
}

ports::PortSeam& PrnExch::Seam() const { return seam_ != nullptr ? *seam_ : ports::CurrentPortSeam(); }

int PrnExch::ListUsbPrinters(std::vector<std::string>& instanceTexts) {
  return ListUsbPrinterInstances(Seam(), UsbVendorProductText(printerName_), instanceTexts);
}

HANDLE PrnExch::OpenUsbDevice(const std::string& portName) {
  return OpenUsbPrinterDevice(Seam(), UsbVendorProductText(printerName_), portName);
}

bool PrnExch::IsOnLine(HANDLE device) {
  RealtimeStatusQuery query;
  query.attempts = kOnLineAttempts;
  query.writeWaitMs = kUsbWriteWaitMs;
  query.readWaitMs = kUsbReadWaitMs;
  query.usb = true;
  return AskOnLine(device, query);
}

bool PrnExch::SendSettings(HANDLE device) {
  const std::vector<std::uint8_t> block = BuildExchangeSettingBlock(settings_, printerName_);
  const ports::IoOutcome written = ports::WriteOverlapped(device, block.data(), static_cast<DWORD>(block.size()), kUsbWriteWaitMs);
  // A write that completes with fewer bytes than the block counts as failed.
  return written.Done() && written.bytes == block.size();
}

}  // namespace rz::opos
