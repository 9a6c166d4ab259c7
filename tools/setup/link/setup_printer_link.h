#pragma once
// The setup tool's own link to a printer: serial and parallel readiness, the reset waits,
// USB printers found and opened by their device path, the receive queue and the serial-number
// request.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ports/port_seam.h"
#include "printer_io.h"
#include "setup_clock.h"

namespace rz::setup {

// One listed USB printer: the serial number shown, its path segment and its device path.
struct UsbListedPrinter {
  std::string serialNumber;
  std::string segment;
  std::string devicePath;
};

enum class UsbPresence { kPresent = 1, kAbsent = 2, kFailed = 3 };

// The serial-number request GS e "READVARI" and the two reset frames.
extern const std::vector<std::uint8_t> kSerialNumberRequest;
extern const std::vector<std::uint8_t> kResetFrame;
extern const std::vector<std::uint8_t> kResetFrameWithAnswer;

// ';' '3' NUL, the printer's answer to the reset frame with '3'.
class ResetAnswerScanner {
 public:
  // `semicolonRestarts`: ';' moves to state 1 from every state (the LAN reading).
  explicit ResetAnswerScanner(bool semicolonRestarts) : semicolonRestarts_(semicolonRestarts) {}
  bool Add(std::uint8_t byte);

 private:
  bool semicolonRestarts_;
  int state_ = 0;
};

class SetupPrinterLink {
 public:
  SetupPrinterLink(ports::PortSeam& seam, SetupClock& clock, PrinterIo& io = SystemPrinterIo())
      : seam_(seam), clock_(clock), io_(io) {}

  // The model's USB vendor and product text ("vid_2b9d&pid_7a08").
  void SetUsbDeviceId(std::string id) { usbDeviceId_ = std::move(id); }
  const std::string& UsbDeviceId() const { return usbDeviceId_; }
  SetupClock& Clock() { return clock_; }
  ports::PortSeam& Seam() { return seam_; }
  PrinterIo& Io() { return io_; }
  // One write of all `bytes` within `timeoutMs`; `timedOut` tells a write that did not complete.
  bool WriteAll(HANDLE port, const std::vector<std::uint8_t>& bytes, DWORD timeoutMs, bool* timedOut = nullptr);

  bool IsSerialReady(HANDLE port, const std::string& portName);
  bool IsParallelReady(HANDLE port, const std::string& portName);
  // Waits while `ready` holds, then until it holds again; each phase at most `limitMs`.
  template <typename Ready>
  bool WaitLeaveAndReturn(Ready ready, std::uint64_t limitMs, unsigned pollMs);
  // The paper layout's serial wait: DSR off within 40 s, then on for more than 10 polls.
  bool WaitSerialReset(HANDLE port, const std::string& portName);
  bool WaitParallelReset(HANDLE port, const std::string& portName);

  // USB printers by device path.
  UsbPresence FindUsbPrinter(const std::string& devicePath);
  HANDLE OpenUsbPrinter(const std::string& devicePath);
  // Waits until the printer has left the USB list and come back, each phase at most `limitMs`.
  bool WaitUsbReconnect(const std::string& devicePath, std::uint64_t limitMs, unsigned pollMs);
  // The attached printers of the model with their serial numbers (value-0 segments asked).
  std::vector<UsbListedPrinter> ListUsbPrinters();

  // Serial, parallel: CreateFile and the tool's port time-outs; serial also the line of
  // `protocol`. INVALID_HANDLE_VALUE on failure.
  HANDLE OpenPort(const std::string& portName, const std::string* protocol);

  // Sends READVARI and reads the answer: `firstPauseMs` after the request, then reads of up
  // to 2048 bytes, `pauseMs` before each, waiting `readTimeoutMs` for each. A number that is not printable ASCII is no answer.
  // `timedOut` tells a write or read that did not complete.
  std::optional<std::string> RequestSerialNumber(HANDLE port, DWORD writeTimeoutMs, DWORD readTimeoutMs,
                                                 unsigned firstPauseMs, unsigned pauseMs, bool* timedOut);

  // The receive queue of the USB reset answer.
  void ReadUsbToQueue(HANDLE port);
  bool PopReceivedByte(std::uint8_t* byte);
  void ClearReceiveQueue() { queue_.clear(); }
  // Empties the queue, reads and scans for ';' '3' NUL for up to 5000 ms; empties it again.
  bool WaitUsbResetAnswer(HANDLE port);

 private:
  std::optional<std::vector<std::string>> ModelPaths();

  ports::PortSeam& seam_;
  SetupClock& clock_;
  PrinterIo& io_;
  std::string usbDeviceId_;
  std::deque<std::uint8_t> queue_;
};

template <typename Ready>
bool SetupPrinterLink::WaitLeaveAndReturn(Ready ready, std::uint64_t limitMs, unsigned pollMs) {
  std::uint64_t start = clock_.NowMs();
  while (ready()) {
    if (clock_.NowMs() - start > limitMs) return false;
    clock_.SleepMs(pollMs);
  }
  start = clock_.NowMs();
  while (!ready()) {
    if (clock_.NowMs() - start > limitMs) return false;
    clock_.SleepMs(pollMs);
  }
  return true;
}

}  // namespace rz::setup
