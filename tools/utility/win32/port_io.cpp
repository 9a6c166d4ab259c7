// Opening, writing, reading and draining a printer port of any kind.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "port_layer.h"
#include "ports/port_seam.h"
#include "ports/queued_read.h"
#include "win32/text.h"

namespace rz::utility {
namespace {

// Writes are cut into pieces of this size so that messages can be pumped between them: 2500 bytes
// go out as 1024, 1024 and 452.
constexpr size_t kChunk = 1024;
constexpr int kMaxDrainRefills = 50;  // a printer that never stops talking cannot hold the utility

// GetPortName returns the bare names for selector 0 and the names with a colon for any other
// selector. Each table needs four entries because its index is masked with 3.
const std::array<const wchar_t*, 4> kComBare{L"COM1", L"COM2", L"COM3", L"COM4"};
const std::array<const wchar_t*, 4> kComOpen{L"COM1:", L"COM2:", L"COM3:", L"COM4:"};
const std::array<const wchar_t*, 4> kLptBare{L"LPT1", L"LPT2", L"LPT3", L"LPT4"};
const std::array<const wchar_t*, 4> kLptOpen{L"LPT1:", L"LPT2:", L"LPT3:", L"LPT4:"};

// Gives the position in the PortWaits arrays, which are ordered COM, USB, LPT. Any kind other than
// LPT and USB uses the COM waits.
size_t WaitIndex(PortKind kind) { return kind == PortKind::Lpt ? 2 : kind == PortKind::Usb ? 1 : 0; }

HANDLE FileOf(PortHandle port) { return reinterpret_cast<HANDLE>(port); }

// The conversion is offered one byte less than the buffer holds, so the last zero stays and the
// text is terminated even when it does not fit.
std::string Ansi(const std::wstring& text) {
  char buffer[255] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof buffer - 1, nullptr, nullptr);
  return buffer;
}

constexpr DWORD kCancelWaitMs = 2000;

// One overlapped read or write with the memory the system writes to while it runs.
struct OverlappedRequest {
  // The event is manual-reset, so a wait that finds it signalled does not clear it and a repeated
  // wait returns at once. Creation can fail, so callers check hEvent before they start a request.
  explicit OverlappedRequest(DWORD size) : buffer(size) { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedRequest() {
    if (ov.hEvent) CloseHandle(ov.hEvent);
  }
  // The system holds the addresses of `ov` and of the buffer while a request runs, so the object
  // must stay where it is.
  OverlappedRequest(const OverlappedRequest&) = delete;
  OverlappedRequest& operator=(const OverlappedRequest&) = delete;

  OVERLAPPED ov{};
  std::vector<uint8_t> buffer;
};

// Cancels a request in flight and waits for it to end, so its memory may go; true when it ended.
// A request that a cancel does not end (a device that ignores it) is left to the system with its
// memory, never freed: waiting for it would hold the utility for ever.
bool CancelOrAbandon(HANDLE file, std::unique_ptr<OverlappedRequest>& request) {
  // CancelIo ends only requests started by the calling thread, which holds here because each
  // request is started and cancelled within one call.
  CancelIo(file);
  if (WaitForSingleObject(request->ov.hEvent, kCancelWaitMs) == WAIT_OBJECT_0) return true;
  // The caller's pointer is null from here on, so the request may be looked at only after a true
  // result.
  static_cast<void>(request.release());
  return false;
}

}  // namespace

// Two lookups are chained: with `eligible` {2, 5} and position 1 the result is windows[5]. Either
// index out of range gives null. The pointer goes into the `windows` vector and is valid only
// until that vector changes.
const WindowsPrinterRecord* PortSelection::SelectedWindowsPrinter() const {
  if (eligible.empty() || eligiblePosition < 0 || eligiblePosition >= static_cast<int>(eligible.size())) return nullptr;
  const int index = eligible[eligiblePosition];
  return index >= 0 && index < static_cast<int>(windows.size()) ? &windows[index] : nullptr;
}

// Empties the queue without blocking. Window procedures run inside this call, in the middle of
// whatever exchange is waiting.
void Pacer::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Sleeps at most 500 ms at a time and pumps before each slice, so 1200 ms becomes 500, 500 and
// 200. A wait of 0 returns without pumping.
void Pacer::WaitPumping(uint32_t milliseconds) {
  for (uint32_t left = milliseconds; left > 0;) {
    PumpMessages();
    const uint32_t slice = left < 500 ? left : 500;
    Sleep(slice);
    left -= slice;
  }
}

void Pacer::Pause(uint32_t milliseconds) {
  if (!pauseClock_) return WaitPumping(milliseconds);
  PumpMessages();
  pauseClock_(milliseconds);
}

// Callers pass 1 for the name to open and 0 for the bare name. Only USB tells a third selector
// apart, and LAN ignores the selector.
std::wstring PortLayer::GetPortName(int selector) const {
  const auto& s = selection_;
  switch (s.kind) {
    // The mask keeps any index inside the table: 5 gives the second entry.
    case PortKind::Com: return (selector == 0 ? kComBare : kComOpen)[s.comIndex & 3];
    case PortKind::Lpt: return (selector == 0 ? kLptBare : kLptOpen)[s.lptIndex & 3];
    case PortKind::Usb:
      if (s.usbIndex >= 0 && s.usbIndex < static_cast<int>(s.usb.size())) {
        const UsbPrinterRecord& r = s.usb[s.usbIndex];
        return selector == 0 ? r.displayText : selector == 1 ? r.devicePath : r.kindText;
      }
      break;
    case PortKind::Win:
      if (const WindowsPrinterRecord* printer = s.SelectedWindowsPrinter()) {
        return selector == 0 ? printer->portName : printer->printerName;
      }
      break;
    case PortKind::Lan:
      if (s.lanIndex >= 0 && s.lanIndex < static_cast<int>(s.lan.size())) {
        return std::wstring(s.lan[s.lanIndex].address.begin(), s.lan[s.lanIndex].address.end());
      }
      break;
    default: break;
  }
  // Reached for an index outside its list and for a kind that has no port.
  return noneText_;
}

// The selected kind, not the name, decides how the port is opened. The handle must be closed by
// ClosePrinterPort while the same kind is selected, because the two routes use different kinds of
// handle.
PortHandle PortLayer::OpenPrinterPort(const std::wstring& name) {
  if (selection_.kind == PortKind::Lan) {
    if (!kw_ || !kw_->KwOpenPort) return kNoPort;
    const std::string address = Ansi(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const long port = kw_->KwOpenPort(address.c_str());
      if (port != -1) {
        // A LAN port counts as open only when this call succeeds too; otherwise it is closed and
        // the next of the three attempts starts after a short wait.
        if (kw_->KwSetUseICMP(1)) return port;
        kw_->KwClosePort(port);  // an unusable handle is not left open
      }
      pacer_.WaitPumping(3);
    }
    return kNoPort;
  }
  // Share mode 0 makes the open exclusive, so a second open fails while this handle lives. The
  // overlapped flag is required by the read and write helpers, which pass an OVERLAPPED each time.
  const HANDLE file = selection_.kind == PortKind::Usb
                          ? ports::OpenUsbPrinter(Seam(), win32::Utf16ToAnsi(name))
                          : CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoPort;
  if (selection_.kind == PortKind::Com) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first so that fields not set below keep the driver's values. If it
    // cannot be read, the port stays open with the settings it has.
    if (GetCommState(file, &dcb)) {
      // The remainder keeps a stored index inside the table, whatever value it holds.
      const FormatEntry& format = kFormatTable[serial_.formatIndex % kFormatTable.size()];
      dcb.BaudRate = kBaudTable[serial_.baudIndex % kBaudTable.size()].rate;
      dcb.fParity = format.parityCheck;
      dcb.ByteSize = format.dataBits;
      dcb.Parity = format.parityValue == 1 ? EVENPARITY : format.parityValue == 2 ? ODDPARITY : NOPARITY;
      dcb.StopBits = ONESTOPBIT;
      dcb.fOutxDsrFlow = kFlowTable[serial_.flow & 1].dsrOutputFlow;
      dcb.fOutX = kFlowTable[serial_.flow & 1].xonXoffOutputFlow;
      SetCommState(file, &dcb);
    }
    pacer_.WaitPumping(100);
  }
  return reinterpret_cast<PortHandle>(file);
}

// The LAN close is tried up to three times, with 300 ms after each attempt that does not return 1.
// The result is 0 on every route, so callers learn nothing about a failed close.
int PortLayer::ClosePrinterPort(PortHandle port) {
  if (selection_.kind == PortKind::Lan) {
    for (int call = 0; call < 3 && kw_ && kw_->KwClosePort; ++call) {
      if (kw_->KwClosePort(static_cast<long>(port)) == 1) break;
      pacer_.WaitPumping(300);
    }
  } else if (port != kNoPort) {
    CloseHandle(FileOf(port));
  }
  pacer_.WaitPumping(100);
  return 0;
}

// Polls about two seconds (200 times 10 ms) for the printer to raise DSR and release the output. A
// port whose state cannot be read counts as not held, and the write itself then shows any error.
int PortLayer::WaitForComHold(HANDLE file) {
  for (int poll = 0; poll < 200; ++poll) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(file, &errors, &status)) return 0;
    if (!status.fDsrHold) return 0;
    pacer_.WaitPumping(10);
  }
  return kWriteFailed;
}

// A status that cannot be obtained does not stop the write. Either bit of the mask does: 0x08 or
// 0x10 fails, 0x07 passes.
int PortLayer::CheckParallelOnline(HANDLE file) {
  BYTE status = 0;
  const std::wstring name = GetPortName(0);
  if (!Seam().ParallelStatus(file, std::string(name.begin(), name.end()), &status, 3000)) return 0;
  return (status & 0x18) ? kWriteFailed : 0;
}

// Up to three waits for an overlapped request, messages pumped between them; true once it ended.
bool PortLayer::AwaitOverlapped(HANDLE file, OVERLAPPED& ov, DWORD waitMs, DWORD& transferred, int& result,
                                int failure) {
  // A wait that times out is not an error by itself: the request is then still incomplete and the
  // loop goes round again. With a wait of 5000 ms the whole call can take about 15 seconds.
  for (int wait = 0; wait < 3; ++wait) {
    if (WaitForSingleObject(ov.hEvent, waitMs) == WAIT_FAILED) {
      result = failure;
      return false;
    }
    if (GetOverlappedResult(file, &ov, &transferred, FALSE)) return true;
    if (GetLastError() != ERROR_IO_INCOMPLETE) {
      result = failure;
      return false;
    }
    pacer_.PumpMessages();
  }
  // False with `result` unchanged means that time ran out, while a failure has set it.
  // ReadOverlapped tells the two apart this way. In both cases the request may still be running
  // and the caller must cancel it.
  return false;
}

int PortLayer::WriteChunkOverlapped(HANDLE file, const uint8_t* data, DWORD size, DWORD waitMs) {
  auto request = std::make_unique<OverlappedRequest>(size);
  if (!request->ov.hEvent) return kWriteFailed;
  // The data is copied because an abandoned request may still read its buffer after the caller's
  // data is gone.
  std::memcpy(request->buffer.data(), data, size);
  DWORD transferred = 0;
  // A request that finishes at once and one that is pending take the same path, since the event is
  // signalled for both when they end.
  const bool started = WriteFile(file, request->buffer.data(), size, &transferred, &request->ov) != 0 ||
                       GetLastError() == ERROR_IO_PENDING;
  int result = started ? 0 : kWriteFailed;
  const bool done = started && AwaitOverlapped(file, request->ov, waitMs, transferred, result, kWriteFailed);
  if (started && !done) CancelOrAbandon(file, request);
  // A short write is a failure; the rest of the chunk is not sent again.
  return result == 0 && done && transferred == size ? 0 : kWriteFailed;
}

// Empty data succeeds without touching the port. On failure the chunks before the failing one have
// already gone out.
int PortLayer::WritePrinterPort(PortHandle port, const Bytes& data) {
  if (data.empty()) return 0;
  const PortKind kind = selection_.kind;
  if (kind == PortKind::Lan) {
    size_t fullChunks = 0;
    for (size_t offset = 0; offset < data.size(); offset += kChunk) {
      const long size = static_cast<long>(std::min(kChunk, data.size() - offset));
      long written = 0;
      if (!kw_ || !kw_->KwWritePort(static_cast<long>(port), data.data() + offset, size, &written) || written != size) {
        return kWriteFailed;
      }
      pacer_.PumpMessages();
      const bool nextIsFull = data.size() - offset - size >= kChunk;
      // The pause comes after each third full chunk, and only if another full one follows: 4096
      // bytes pause once after 3072, while 3500 bytes do not pause.
      if (size == static_cast<long>(kChunk) && ++fullChunks % 3 == 0 && nextIsFull) pacer_.WaitPumping(30);
    }
    return 0;
  }
  const HANDLE file = FileOf(port);
  // Readiness is checked once before the first chunk, not between chunks.
  if (kind == PortKind::Com) {
    if (int rc = WaitForComHold(file)) return rc;
  } else if (kind == PortKind::Lpt) {
    if (int rc = CheckParallelOnline(file)) return rc;
  }
  for (size_t offset = 0; offset < data.size(); offset += kChunk) {
    const DWORD size = static_cast<DWORD>(std::min(kChunk, data.size() - offset));
    if (int rc = WriteChunkOverlapped(file, data.data() + offset, size, waits_.write[WaitIndex(kind)])) return rc;
    pacer_.PumpMessages();
  }
  return 0;
}

// A timeout is not a failure: it returns 0 with `timedOut` set and any bytes that arrived before
// the cancel.
int PortLayer::ReadOverlapped(HANDLE file, uint8_t* buffer, DWORD size, DWORD waitMs, DWORD& received,
                              bool& timedOut) {
  auto request = std::make_unique<OverlappedRequest>(size);
  if (!request->ov.hEvent) return kReadFailed;
  received = 0;
  timedOut = false;
  const bool started = ReadFile(file, request->buffer.data(), size, &received, &request->ov) != 0 ||
                       GetLastError() == ERROR_IO_PENDING;
  int result = started ? 0 : kReadFailed;
  const bool done = started && AwaitOverlapped(file, request->ov, waitMs, received, result, kReadFailed);
  if (started && !done) {
    // InternalHigh holds the byte count of a request that has ended. An abandoned request is gone,
    // so its count is 0 and the copy below does not touch the null pointer.
    received = CancelOrAbandon(file, request) ? static_cast<DWORD>(request->ov.InternalHigh) : 0;
    timedOut = result == 0;
  }
  if (received > 0) std::memcpy(buffer, request->buffer.data(), std::min(received, size));
  return result;
}

// Each pass waits 300 ms and then tries to receive, ten times normally and once with kReadExtend.
// Data that does not complete an answer ends the pass, and `answer` keeps the latest piece rather
// than a joined one.
int PortLayer::ReadLan(PortHandle port, size_t capacity, unsigned modes, Bytes& answer) {
  int result = kNoAnswer;
  int refills = 0;
  for (int passes = 3; passes > 0;) {
    --passes;
    pacer_.WaitPumping(200 + 100);
    const int attempts = (modes & kReadExtend) ? 1 : 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      pacer_.WaitPumping(30);
      Bytes buffer(capacity, 0);
      long count = 0;
      if (!kw_ || kw_->KwRecvPort(static_cast<long>(port), buffer.data(), static_cast<long>(capacity), &count) != 1 ||
          count <= 0) {
        continue;
      }
      buffer.resize(std::min<size_t>(static_cast<size_t>(count), capacity));
      answer = buffer;
      // An answer is complete when it ends in a zero byte, when it is one byte and kReadSingleByte
      // is set, or at once with kReadAnyData.
      if (buffer.back() == 0 || ((modes & kReadSingleByte) && buffer.size() == 1) || (modes & kReadAnyData)) {
        return 0;
      }
      // Arriving data restores the three passes, so draining goes on until the printer is silent
      // or the refill limit is reached.
      if ((modes & kReadExtend) && refills++ < kMaxDrainRefills) passes = 3;
      break;
    }
  }
  return result;
}

int PortLayer::ReadPrinterPort(PortHandle port, size_t capacity, unsigned modes, Bytes& answer) {
  answer.clear();
  const PortKind kind = selection_.kind;
  // There is no reading back through a Windows printer, so the caller gets kNoAnswer after a short
  // wait.
  if (kind == PortKind::Win) {
    pacer_.WaitPumping(200);
    return kNoAnswer;
  }
  if (kind == PortKind::Lan) return ReadLan(port, capacity, modes, answer);
  const HANDLE file = FileOf(port);
  Bytes buffer(capacity, 0);
  size_t total = 0;
  int result = kNoAnswer;
  int refills = 0;
  // COM collects the queued bytes over several passes behind `total`. The other kinds ask for the
  // full capacity and start from an empty buffer each pass.
  for (int passes = 3; passes > 0;) {
    --passes;
    pacer_.WaitPumping(200);
    size_t want = capacity;
    if (kind == PortKind::Com) {
      pacer_.WaitPumping(100);
      DWORD queued = 0;
      if (!ports::QueuedInputBytes(file, &queued)) return kReadFailed;
      want = std::min<size_t>(queued, capacity - total);  // never past the caller's buffer
      // Nothing queued uses up one pass, so a silent COM port ends the loop after three.
      if (want == 0) continue;
    } else {
      total = 0;
      std::fill(buffer.begin(), buffer.end(), 0);
    }
    DWORD received = 0;
    bool timedOut = false;
    if (int rc = ReadOverlapped(file, buffer.data() + total, static_cast<DWORD>(want), waits_.read[WaitIndex(kind)], received,
                                timedOut)) {
      return rc;
    }
    // The waits of a timed-out read are spent, so no further pass follows unless received bytes
    // restore the passes below.
    if (timedOut) passes = 0;
    if (received == 0) continue;
    total += received;
    answer.assign(buffer.begin(), buffer.begin() + total);
    const bool complete = kind == PortKind::Com ? true : answer.back() == 0;
    if (complete || ((modes & kReadSingleByte) && received == 1) || (modes & kReadAnyData)) result = 0;
    // With kReadExtend even a complete answer does not end the loop; `result` remembers it until
    // the printer falls silent.
    if ((modes & kReadExtend) && refills++ < kMaxDrainRefills) {
      passes = 3;
      // A full COM buffer starts again at the front. Otherwise `want` would stay 0 and the rest of
      // the queue would never be read.
      if (kind == PortKind::Com && total == capacity) total = 0;
      continue;
    }
    if (result == 0) return 0;
  }
  return result;
}

// On LAN a zero byte is written first. The bytes read are thrown away, and kNoAnswer is the normal
// result when nothing was waiting.
int PortLayer::DrainPrinterPort(PortHandle port) {
  if (selection_.kind == PortKind::Lan) {
    if (int rc = WritePrinterPort(port, Bytes{0})) return rc;
  }
  Bytes scratch;
  return ReadPrinterPort(port, 255, kReadExtend, scratch);
}

}  // namespace rz::utility
