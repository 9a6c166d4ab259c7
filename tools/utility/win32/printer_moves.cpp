// Windows printers that share the port are moved to "FILE:" while the utility talks to the port
// itself, and back afterwards; the COM port's defaults follow the utility's serial settings.
#include <windows.h>
#include <winspool.h>

#include <cwctype>
#include <vector>

#include "exchanges.h"
#include "port_layer.h"

namespace rz::utility {
namespace {

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The length test comes first, so a text shorter than `start` is refused without a comparison.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* start) {
  const size_t n = wcslen(start);
  return text.size() >= n && _wcsnicmp(text.c_str(), start, n) == 0;
}

// Tries each position from `from` on while the whole part still fits; a caller looks for the next
// hit by passing the last one plus one. An empty part is found at `from` itself.
size_t FindNoCase(const std::wstring& text, const std::wstring& part, size_t from = 0) {
  for (size_t i = from; i + part.size() <= text.size(); ++i) {
    if (_wcsnicmp(text.c_str() + i, part.c_str(), part.size()) == 0) return i;
  }
  return std::wstring::npos;
}

// Judges by shape alone: nothing but digits and exactly three dots. The size of the numbers
// between the dots is not looked at.
bool IsIpv4Text(const std::wstring& text) {
  int dots = 0;
  for (wchar_t c : text) {
    if (c == L'.') ++dots;
    else if (!iswdigit(c)) return false;
  }
  return dots == 3;
}

bool AddressChar(wchar_t c) { return iswdigit(c) || c == L'.'; }

// Whether a Windows printer's port is the port of the match text: COM and LPT by the whole
// name, an IP address only as a whole address, anything else ("USB") as a part of the name.
bool PortMatches(const std::wstring& portName, const std::wstring& match) {
  // Equality, not a search, keeps "COM1" from matching "COM10". One closing colon is dropped on
  // both sides, so "COM1:" and "COM1" are the same port.
  if (StartsWithNoCase(match, L"COM") || StartsWithNoCase(match, L"LPT")) {
    std::wstring bare = match, port = portName;
    if (!bare.empty() && bare.back() == L':') bare.pop_back();
    if (!port.empty() && port.back() == L':') port.pop_back();
    return EqualNoCase(bare, port);
  }
  if (IsIpv4Text(match)) {
    for (size_t at = FindNoCase(portName, match); at != std::wstring::npos; at = FindNoCase(portName, match, at + 1)) {
      const size_t end = at + match.size();
      if ((at == 0 || !AddressChar(portName[at - 1])) && (end == portName.size() || !AddressChar(portName[end]))) {
        return true;
      }
    }
    return false;
  }
  return FindNoCase(portName, match) != std::wstring::npos;
}

// Owns the printer handle and the buffer with its level 2 information. The order of use is IsOpen,
// then Read, then Info or SetPort: the last two work on the buffer that Read filled.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(const std::wstring& name) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &handle_, &access)) handle_ = nullptr;
  }
  ~OpenedPrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  bool IsOpen() const { return handle_ != nullptr; }
  // -29 without memory, -30 when the read fails.
  int Read() {
    DWORD needed = 0;
    // This first call only asks for the size, so its failure is expected; a size of zero means
    // that there is nothing to read.
    GetPrinterW(handle_, 2, nullptr, 0, &needed);
    if (needed == 0) return -30;
    buffer_.assign(needed, 0);
    return GetPrinterW(handle_, 2, buffer_.data(), needed, &needed) ? 0 : -30;
  }
  PRINTER_INFO_2W& Info() { return *reinterpret_cast<PRINTER_INFO_2W*>(buffer_.data()); }
  // Level 2 writes the whole structure, so the other fields go back as Read found them. The port
  // name points into `copy`, which lives only for this call; read again before using that field
  // afterwards.
  bool SetPort(const std::wstring& port) {
    std::wstring copy = port;
    Info().pPortName = copy.data();
    // A null descriptor leaves the printer's security settings as they are.
    Info().pSecurityDescriptor = nullptr;
    return SetPrinterW(handle_, 2, buffer_.data(), 0) != 0;
  }

 private:
  HANDLE handle_ = nullptr;
  std::vector<BYTE> buffer_;
};

PortKind KindOfClass(const WindowsPrinterRecord& record, PortKind current) {
  if (StartsWithNoCase(record.portName, L"http://")) return PortKind::Lan;
  switch (record.portClass) {
    case kClassCom: return PortKind::Com;
    case kClassUsb: return PortKind::Usb;
    case kClassLpt: return PortKind::Lpt;
    case kClassLan: return PortKind::Lan;
    default: return current;
  }
}

}  // namespace

// A repeated request in the same direction does nothing and counts as success, so callers need not
// track the state themselves.
int PortLayer::MovePrintersOffPort(int move) {
  if (selection_.movedAway == (move != 0)) return 0;
  return move ? MoveAway() : MoveBack();
}

// The flag is set before the work: if a printer fails half way, those already moved stay on
// "FILE:" and MovePrintersOffPort(0) still reaches MoveBack.
int PortLayer::MoveAway() {
  selection_.movedAway = true;
  std::wstring match;
  // The match text is settled before the loop, because moving a printer can change the selected
  // kind.
  switch (selection_.kind) {
    case PortKind::Usb: match = L"USB"; break;
    default: match = GetPortName(selection_.kind == PortKind::Com || selection_.kind == PortKind::Lpt ? 1 : 0);
  }
  if (EqualNoCase(match, noneText_)) return 0;
  const size_t colon = match.find(L':');
  // A name with "LP" right after its first colon is cut before that colon. "FILE:" has nothing
  // behind the colon and stays whole for the next test.
  if (colon != std::wstring::npos && StartsWithNoCase(match.substr(colon + 1), L"LP")) match.resize(colon);
  const bool toFile = EqualNoCase(match, L"FILE:");
  for (WindowsPrinterRecord& record : selection_.windows) {
    if (record.moved || !PortMatches(record.portName, match)) continue;
    OpenedPrinter printer(record.printerName);
    // A printer that cannot be opened is passed over, while one that opens but cannot be read ends
    // the run with -30.
    if (!printer.IsOpen()) continue;
    int result = printer.Read();
    // Printers of other drivers on the port are moved too; only the offline and status tests are
    // limited to this driver.
    const bool ours = result == 0 && EqualNoCase(printer.Info().pDriverName ? printer.Info().pDriverName : L"",
                                                 modelDriverName_);
    if (ours && selection_.kind == PortKind::Win && (printer.Info().Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE)) {
      result = -8;
    } else if (ours && switches_.statusCheck) {
      const DWORD status = printer.Info().Status;
      // The cover goes before the paper, and the paper before the cutter. A jam counts as a cutter
      // error only together with the busy flag.
      result = (status & PRINTER_STATUS_DOOR_OPEN)   ? kCoverOpen
               : (status & PRINTER_STATUS_PAPER_OUT) ? kPaperEnd
               : ((status & PRINTER_STATUS_PAPER_JAM) && (status & PRINTER_STATUS_BUSY)) ? kCutterError
                                                                                         : result;
    }
    if (result == 0 && !toFile) {
      // Queued jobs are looked for before the port is changed, so a refused printer keeps its
      // port.
      if (printer.Info().cJobs != 0) {
        result = -23;
      } else if (printer.SetPort(L"FILE:")) {
        // record.portName is left alone, since MoveBack takes the old port from it.
        record.moved = true;
        record.savedKind = selection_.kind;
        selection_.kind = KindOfClass(record, selection_.kind);
        pacer_.PumpMessages();
      } else {
        result = -31;
      }
    } else if (result == 0 && toFile && selection_.kind == PortKind::Win && ours) {
      // When the port already is "FILE:" nothing is moved, and a printer of this driver ends the
      // run.
      result = -14;
    }
    if (result != 0) return result;
  }
  return 0;
}

// A printer that fails here does not stop the others, and the last failure is the one returned.
// One that does not open returns at once instead, with movedAway still set.
int PortLayer::MoveBack() {
  int result = 0;
  bool allBack = true;
  for (WindowsPrinterRecord& record : selection_.windows) {
    if (!record.moved) continue;
    OpenedPrinter printer(record.printerName);
    if (!printer.IsOpen()) return kPortNotOpen;
    int rc = printer.Read();
    if (rc == 0 && printer.Info().cJobs != 0) rc = -23;
    if (rc == 0 && printer.SetPort(record.portName)) {
      record.moved = false;
      selection_.kind = record.savedKind;
      record.savedKind = PortKind::None;
      pacer_.PumpMessages();
    } else if (rc == 0) {
      rc = -31;
    }
    if (rc != 0) {
      result = rc;
      allBack = false;
    }
  }
  // Until every printer is back, the next request to move back tries again.
  selection_.movedAway = !allBack;
  return result;
}

// Applies to a COM port chosen directly or one behind the selected Windows printer; other
// selections return without a change.
void PortLayer::WriteComPortDefaults() {
  std::wstring port;
  if (selection_.kind == PortKind::Com) {
    port = GetPortName(1);
  } else if (const WindowsPrinterRecord* record = selection_.SelectedWindowsPrinter();
             selection_.kind == PortKind::Win && record && record->portClass == kClassCom) {
    port = record->portName;
  } else {
    return;
  }
  const std::u16string value = BuildComModeString(serial_);
  COMMCONFIG config{};
  DWORD size = sizeof config;
  config.dwSize = sizeof config;
  // The present defaults are read first so that fields not set below keep their values. If the
  // read fails, the "Ports" entry is still written.
  if (GetDefaultCommConfigW(port.c_str(), &config, &size)) {
    // The remainder keeps an index inside its table: one equal to the table's size takes entry 0.
    const FormatEntry& format = kFormatTable[serial_.formatIndex % kFormatTable.size()];
    config.dcb.BaudRate = kBaudTable[serial_.baudIndex % kBaudTable.size()].rate;
    config.dcb.fParity = format.parityCheck;
    config.dcb.ByteSize = format.dataBits;
    config.dcb.Parity = format.parityValue == 1 ? EVENPARITY : format.parityValue == 2 ? ODDPARITY : NOPARITY;
    config.dcb.StopBits = ONESTOPBIT;
    config.dcb.fOutxDsrFlow = kFlowTable[serial_.flow & 1].dsrOutputFlow;
    config.dcb.fOutX = kFlowTable[serial_.flow & 1].xonXoffOutputFlow;
    SetDefaultCommConfigW(port.c_str(), &config, size);
  }
  WriteProfileStringW(L"Ports", port.c_str(), std::wstring(value.begin(), value.end()).c_str());
}

}  // namespace rz::utility
