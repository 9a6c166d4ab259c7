// Status queries before an exchange, direct and through a Windows printer.
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "exchanges.h"
#include "port_layer.h"

namespace rz::utility {
namespace {

// PRINTER_INFO_2 of an open printer: -29 without memory, -30 when the read fails.
int ReadPrinterInfo(HANDLE printer, std::vector<BYTE>& buffer) {
  DWORD needed = 0;
  // The call without a buffer is expected to fail; it serves only to get the size needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return -30;
  try {
    buffer.assign(needed, 0);
  } catch (const std::bad_alloc&) {
    return -29;
  }
  return GetPrinterW(printer, 2, buffer.data(), needed, &needed) ? 0 : -30;
}

// The order decides when several bits are set: an open cover hides a paper end. A paper jam counts
// as a cutter error only together with busy, so a jam alone gives 0.
int StatusError(DWORD status) {
  if (status & PRINTER_STATUS_DOOR_OPEN) return kCoverOpen;
  if (status & PRINTER_STATUS_PAPER_OUT) return kPaperEnd;
  if ((status & PRINTER_STATUS_PAPER_JAM) && (status & PRINTER_STATUS_BUSY)) return kCutterError;
  return 0;
}

// A text without a colon comes back whole, because npos as the length takes everything.
std::wstring BeforeColon(const std::wstring& text) { return text.substr(0, text.find(L':')); }

}  // namespace

// The full name is needed because the member hides the free function of the same name.
int PortLayer::QueryPrinter(int query, PortHandle port) {
  PortIo io(*this, port);
  return rz::utility::QueryPrinter(query, io);
}

int PortLayer::StatusOfWindowsPrinter() {
  const WindowsPrinterRecord* record = selection_.SelectedWindowsPrinter();
  HANDLE printer = nullptr;
  if (!record || !OpenPrinterW(const_cast<wchar_t*>(record->printerName.c_str()), &printer, nullptr)) return kPortNotOpen;
  pacer_.WaitPumping(500);
  std::vector<BYTE> buffer;
  int result = ReadPrinterInfo(printer, buffer);
  if (result == 0) result = StatusError(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Status);
  ClosePrinter(printer);
  return result;
}

// For a Windows printer on a LAN port the selected kind becomes LAN for a while, since opening,
// querying and closing all go by it. Both exits restore it.
int PortLayer::CheckPrinterStatus(PortHandle port) {
  const PortKind savedKind = selection_.kind;
  PortHandle opened = kNoPort;
  const WindowsPrinterRecord* record = selection_.SelectedWindowsPrinter();
  if (savedKind == PortKind::Win && record && record->portClass == kClassLan) {
    selection_.kind = PortKind::Lan;
    opened = OpenPrinterPort(BeforeColon(record->portName));
    if (opened == kNoPort) {
      selection_.kind = savedKind;
      return kPortNotOpen;
    }
    if (switches_.statusCheck) DrainPrinterPort(opened);
    port = opened;
  }
  int result = 0;
  if (selection_.kind == PortKind::Win) {
    result = StatusOfWindowsPrinter();
  } else {
    result = QueryPrinter(1, port);
    if (result == 0) result = QueryPrinter(2, port);
    // After a failed query, query 0 is sent too, but its result is dropped so the first error is
    // kept.
    if (result != 0) QueryPrinter(0, port);
  }
  // The port must be closed before the kind is restored, or the LAN port would be taken for a file
  // handle.
  if (opened != kNoPort) ClosePrinterPort(opened);
  selection_.kind = savedKind;
  return result;
}

}  // namespace rz::utility
