/*
 * Finds, opens and questions printers, and waits for them to restart. Port status and USB lists
 * come through seam_, opening, reading and writing through io_, and pauses through clock_. The USB
 * calls rest on ModelPaths, which filters by usbDeviceId_, so SetUsbDeviceId has to run before
 * them. The USB reset answer passes from ReadUsbToQueue through queue_ to a ResetAnswerScanner,
 * and the queue is emptied before and after each wait.
 */
#include "setup_printer_link.h"

#include <algorithm>

#include "opos/link/serial_number_reader.h"
#include "opos/link/usb_printer_match.h"

namespace rz::setup {
namespace {

constexpr DWORD kReadSize = 2048;
constexpr std::uint64_t kResetAnswerMs = 5000;
// Applies to each phase, so a whole wait may take about twice as long: up to 80 s here and 40 s
// for parallel.
constexpr std::uint64_t kLayoutSerialPhaseMs = 40000;
constexpr std::uint64_t kParallelPhaseMs = 20000;
constexpr DWORD kUsbWriteMs = 12000;
constexpr DWORD kUsbReadMs = 1000;

// An empty text passes as well, since all_of holds for an empty range.
bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

const std::vector<std::uint8_t> kSerialNumberRequest = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'V', 'A', 'R', 'I'};
const std::vector<std::uint8_t> kResetFrame = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
const std::vector<std::uint8_t> kResetFrameWithAnswer = {0x1B, 0x3D, 0x02, 'R', 'E', 'S',  'E',
                                                         'T',  '3',  0x1B, 0x3D, 0x03};

// Returns true on the byte that completes the answer. The flag matters for a repeated semicolon:
// for ';' ';' '3' NUL the second ';' goes back to state 0 without the flag and the answer is
// missed; with it the state stays 1 and NUL completes the answer.
bool ResetAnswerScanner::Add(std::uint8_t byte) {
  if (byte == ';' && (state_ == 0 || semicolonRestarts_)) {
    state_ = 1;
  } else if (byte == '3' && state_ == 1) {
    state_ = 2;
  } else if (byte == 0 && state_ == 2) {
    // Back at the start, so the same scanner can find a further answer.
    state_ = 0;
    return true;
  } else {
    state_ = 0;
  }
  return false;
}

// A null or invalid handle never reaches the seam, and a failed status query counts as not ready.
bool SetupPrinterLink::IsSerialReady(HANDLE port, const std::string& portName) {
  DWORD status = 0;
  return port != nullptr && port != INVALID_HANDLE_VALUE && seam_.ModemStatus(port, portName, &status) &&
         (status & MS_DSR_ON) != 0;
}

// Both bits of 0x18 must be clear: 0x80 is ready, while 0x08 or 0x10 alone is not.
bool SetupPrinterLink::IsParallelReady(HANDLE port, const std::string& portName) {
  BYTE status = 0;
  return port != nullptr && port != INVALID_HANDLE_VALUE && seam_.ParallelStatus(port, portName, &status) &&
         (status & 0x18) == 0;
}

bool SetupPrinterLink::WaitSerialReset(HANDLE port, const std::string& portName) {
  std::uint64_t start = clock_.NowMs();
  while (IsSerialReady(port, portName)) {
    if (clock_.NowMs() - start > kLayoutSerialPhaseMs) return false;
    clock_.SleepMs(1);
  }
  // The second phase gets its own full limit, whatever the first one used.
  start = clock_.NowMs();
  for (int held = 0; held <= 10;) {
    // One poll without DSR sets the count back to 0, so only 11 ready polls in a row end the wait;
    // a line that flickers during the restart does not.
    held = IsSerialReady(port, portName) ? held + 1 : 0;
    if (held > 10) break;
    if (clock_.NowMs() - start > kLayoutSerialPhaseMs) return false;
    clock_.SleepMs(1);
  }
  return true;
}

// Unlike the serial wait, the first ready poll after the leave is enough.
bool SetupPrinterLink::WaitParallelReset(HANDLE port, const std::string& portName) {
  return WaitLeaveAndReturn([&] { return IsParallelReady(port, portName); }, kParallelPhaseMs, 1);
}

// nullopt means the list could not be read; an empty vector means that no printer of the model is
// attached. The match is case-sensitive.
std::optional<std::vector<std::string>> SetupPrinterLink::ModelPaths() {
  auto paths = seam_.UsbPrinterDevicePaths();
  if (!paths) return std::nullopt;
  std::vector<std::string> model;
  for (std::string& path : *paths) {
    if (path.find(usbDeviceId_) != std::string::npos) model.push_back(std::move(path));
  }
  return model;
}

UsbPresence SetupPrinterLink::FindUsbPrinter(const std::string& devicePath) {
  const auto paths = ModelPaths();
  // Checked before the empty path, so a failed listing is reported as kFailed even when no printer
  // is chosen.
  if (!paths) return UsbPresence::kFailed;
  if (devicePath.empty()) return UsbPresence::kAbsent;
  const bool present = std::find(paths->begin(), paths->end(), devicePath) != paths->end();
  return present ? UsbPresence::kPresent : UsbPresence::kAbsent;
}

HANDLE SetupPrinterLink::OpenUsbPrinter(const std::string& devicePath) {
  if (FindUsbPrinter(devicePath) != UsbPresence::kPresent) return INVALID_HANDLE_VALUE;
  return io_.OpenUsbPrinter(seam_, devicePath);
}

// kFailed counts as not present here, just like kAbsent.
bool SetupPrinterLink::WaitUsbReconnect(const std::string& devicePath, std::uint64_t limitMs, unsigned pollMs) {
  return WaitLeaveAndReturn([&] { return FindUsbPrinter(devicePath) == UsbPresence::kPresent; }, limitMs, pollMs);
}

std::vector<UsbListedPrinter> SetupPrinterLink::ListUsbPrinters() {
  std::vector<UsbListedPrinter> listed;
  const auto paths = ModelPaths();
  if (!paths) return listed;
  for (const std::string& path : *paths) {
    const auto segment = opos::UsbInstanceText(path, usbDeviceId_);
    if (!segment) continue;
    // A segment with a nonzero number serves as the serial number itself, so that printer need not
    // be opened. The others are asked, and left out of the list if they cannot be opened or give
    // no number.
    if (opos::InstanceNumber(*segment) != 0) {
      listed.push_back({*segment, *segment, path});
      continue;
    }
    HANDLE port = OpenUsbPrinter(path);
    if (port == INVALID_HANDLE_VALUE) continue;
    bool timedOut = false;
    const auto number = RequestSerialNumber(port, kUsbWriteMs, kUsbReadMs, 0, 1, &timedOut);
    CloseHandle(port);
    if (number) listed.push_back({*number, *segment, path});
  }
  return listed;
}

HANDLE SetupPrinterLink::OpenPort(const std::string& portName, const std::string* protocol) {
  // Windows needs this device prefix for names such as COM10 and above.
  const std::string path = "\\\\.\\" + portName;
  HANDLE port = io_.Open(path);
  if (port == INVALID_HANDLE_VALUE) return port;
  // A read ends after at most 100 ms with whatever has arrived, and a write after 2000 ms whatever
  // its length.
  COMMTIMEOUTS timeouts{0, 0, 100, 0, 2000};
  SetCommTimeouts(port, &timeouts);
  SetupComm(port, 4096, 4096);
  SetCommMask(port, EV_RXCHAR);
  if (protocol != nullptr) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(port, &dcb);
    if (BuildCommDCBA(protocol->c_str(), &dcb)) {
      // Windows supports binary mode only; fNull off keeps received zero bytes from being dropped.
      dcb.fBinary = TRUE;
      dcb.fNull = FALSE;
      SetCommState(port, &dcb);
    }
  }
  return port;
}

std::optional<std::string> SetupPrinterLink::RequestSerialNumber(HANDLE port, DWORD writeTimeoutMs,
                                                                 DWORD readTimeoutMs, unsigned firstPauseMs,
                                                                 unsigned pauseMs, bool* timedOut) {
  *timedOut = false;
  const auto written =
      io_.Write(port, kSerialNumberRequest.data(), static_cast<DWORD>(kSerialNumberRequest.size()),
                             writeTimeoutMs);
  // Only a time-out sets the flag; other failures return nullopt with it still false.
  if (!written.Done()) {
    *timedOut = written.kind == ports::IoOutcome::Kind::kTimedOut;
    return std::nullopt;
  }
  if (firstPauseMs > 0) clock_.SleepMs(firstPauseMs);
  opos::SerialNumberReader reader;
  std::vector<std::uint8_t> buffer(kReadSize);
  while (true) {
    if (pauseMs > 0) clock_.SleepMs(pauseMs);
    const auto read = io_.Read(port, buffer.data(), kReadSize, readTimeoutMs);
    if (read.kind == ports::IoOutcome::Kind::kTimedOut) {
      *timedOut = true;
      return std::nullopt;
    }
    // A read that failed without timing out goes in as 0 bytes, so the reader decides whether the
    // answer has ended, failed or continues.
    const auto outcome = reader.AddRead(buffer.data(), read.Done() ? read.bytes : 0);
    if (outcome == opos::SerialNumberReader::Outcome::kFailed) return std::nullopt;
    if (outcome == opos::SerialNumberReader::Outcome::kComplete) {
      const std::string& number = reader.SerialNumber();
      if (!Printable(number)) return std::nullopt;
      return number;
    }
  }
}

bool SetupPrinterLink::WriteAll(HANDLE port, const std::vector<std::uint8_t>& bytes, DWORD timeoutMs,
                                bool* timedOut) {
  const auto outcome = io_.Write(port, bytes.data(), static_cast<DWORD>(bytes.size()), timeoutMs);
  if (timedOut != nullptr) *timedOut = outcome.kind == ports::IoOutcome::Kind::kTimedOut;
  // A completed write that took fewer bytes than given is a failure too.
  return outcome.Done() && outcome.bytes == bytes.size();
}

void SetupPrinterLink::ReadUsbToQueue(HANDLE port) {
  std::uint8_t buffer[64];
  while (true) {
    const auto read = io_.Read(port, buffer, sizeof buffer, kUsbReadMs);
    if (!read.Done() || read.bytes == 0) return;
    queue_.insert(queue_.end(), buffer, buffer + read.bytes);
    // A short read means nothing more is waiting. With 150 bytes waiting the reads give 64, 64 and
    // 22, and the last one ends the loop without another time-out.
    if (read.bytes < sizeof buffer) return;
    clock_.SleepMs(1);
  }
}

bool SetupPrinterLink::PopReceivedByte(std::uint8_t* byte) {
  if (queue_.empty()) return false;
  *byte = queue_.front();
  queue_.pop_front();
  return true;
}

// Queued bytes are scanned before the port is read again. The limit is tested between steps, so a
// read begun just before 5000 ms can extend the wait by its own time-out.
bool SetupPrinterLink::WaitUsbResetAnswer(HANDLE port) {
  ClearReceiveQueue();
  ResetAnswerScanner scanner(false);
  const std::uint64_t start = clock_.NowMs();
  bool answered = false;
  while (!answered && clock_.NowMs() - start <= kResetAnswerMs) {
    std::uint8_t byte = 0;
    if (!PopReceivedByte(&byte)) {
      ReadUsbToQueue(port);
      // Keeps the loop from spinning when a read returns at once with nothing.
      if (queue_.empty()) clock_.SleepMs(1);
      continue;
    }
    answered = scanner.Add(byte);
  }
  ClearReceiveQueue();
  return answered;
}

}  // namespace rz::setup
