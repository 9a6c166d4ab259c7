/*
 * Carries a paper layout to a printer in a fixed order: open, reset, paper type, prompt to load
 * paper, measure, full layout. The interface found in Send steers each step, and the connection
 * lives in port_ for serial, parallel and USB or in lan_ for LAN. Steps that wait report their own
 * failure through Fail, whereas Write stays silent and leaves the message to its caller, so a
 * failure is shown once.
 */
#include "paper_layout_transfer.h"

#include "setup_messages.h"

namespace rz::setup {
namespace {

constexpr DWORD kUsbWriteMs = 12000;
constexpr std::uint64_t kUsbPhaseMs = 20000;
constexpr unsigned kUsbPollMs = 200;
constexpr std::uint64_t kLanRestartMs = 20000;

}  // namespace

// Closes the connection before showing the text, so the printer is not held while the message is
// up. The constant false lets callers write `condition || Fail(text)`.
bool PaperLayoutTransfer::Fail(const char* text) {
  Close();
  show_(text, MB_ICONEXCLAMATION);
  return false;
}

bool PaperLayoutTransfer::Send(const LayoutTarget& target, std::string_view paperType, const LayoutValues& values,
                               int recLineWidthDots) {
  target_ = target;
  // A name that reveals no interface is treated as serial.
  interface_ = InterfaceOfName(target.deviceName).value_or(Interface::Serial);
  if (!Open()) return false;
  if (!Reset() || !SendStages(paperType, values, recLineWidthDots)) return false;
  Close();
  return true;
}

bool PaperLayoutTransfer::Open() {
  switch (interface_) {
    case Interface::Serial:
    case Interface::Parallel:
      // Only a serial port gets line settings; a parallel one passes null.
      port_.Reset(link_.OpenPort(target_.port, interface_ == Interface::Serial ? &target_.protocol : nullptr));
      return port_ || Fail(kPortCannotOpen);
    case Interface::Usb:
      // With no printer chosen port_ stays empty, and the next line reports it like a failed open.
      if (!target_.usbDevicePath.empty()) port_.Reset(link_.OpenUsbPrinter(target_.usbDevicePath));
      return port_ || Fail(kPowerMessage);
    case Interface::Lan:
      // The LanPrinterUse stays in lan_ for all later writes and waits; destroying it closes the
      // port and frees the library.
      lan_.emplace(link_.Clock(), link_.Io().LanLibrary());
      if (!lan_->Start()) return Fail(kSetupFailure);
      switch (lan_->OpenPrinter(target_.lanAddress)) {
        case LanPrinterUse::OpenResult::kOpen: return true;
        case LanPrinterUse::OpenResult::kOpenFailed: return Fail(kPortCannotOpen);
        default: return Fail(kSetupFailure);
      }
  }
  return false;
}

bool PaperLayoutTransfer::Reset() {
  switch (interface_) {
    case Interface::Serial:
      if (!Write(kResetFrame) || !link_.WaitSerialReset(port_.Get(), target_.port)) return Fail(kPowerMessage);
      return true;
    case Interface::Parallel:
      if (!Write(kResetFrame) || !link_.WaitParallelReset(port_.Get(), target_.port)) return Fail(kPowerMessage);
      return true;
    case Interface::Usb: return ResetUsb();
    case Interface::Lan:
      if (!Write(kResetFrameWithAnswer)) return Fail(kPowerMessage);
      return lan_->WaitResetAnswer() || Fail(kSetupFailure);
  }
  return false;
}

bool PaperLayoutTransfer::ResetUsb() {
  if (!Write(kResetFrameWithAnswer)) return Fail(kPowerMessage);
  // A printer that answers keeps its handle. Without an answer the plain reset follows, after
  // which the handle has to be replaced.
  if (link_.WaitUsbResetAnswer(port_.Get())) return true;
  // No answer: the plain reset, and the printer is opened again once it is back.
  if (!Write(kResetFrame)) return Fail(kPowerMessage);
  return ReopenUsbAfterRestart();
}

bool PaperLayoutTransfer::ReopenUsbAfterRestart() {
  // The old handle is given up before the wait because it belongs to the connection that the
  // restart ends. If the printer is not back in time, port_ stays empty and the last line fails.
  port_.Reset();
  if (link_.WaitUsbReconnect(target_.usbDevicePath, kUsbPhaseMs, kUsbPollMs)) {
    port_.Reset(link_.OpenUsbPrinter(target_.usbDevicePath));
  }
  return port_ || Fail(kPowerMessage);
}

bool PaperLayoutTransfer::SendStages(std::string_view paperType, const LayoutValues& values, int recLineWidthDots) {
  if (!Write(LayoutTypeSequence(paperType))) return Fail(kPowerMessage);
  // The transfer pauses until show_ returns, so that paper is in place before the measuring
  // command goes out.
  show_(kLoadPaper, MB_OK);
  if (!Write(LayoutMeasureSequence(values))) return Fail(kPowerMessage);
  // WaitPrinter has already shown its failure, so no second message here. For USB it also replaces
  // port_, and the full layout goes out on the new handle.
  if (!WaitPrinter()) return false;
  if (!Write(LayoutFullSequence(paperType, values, recLineWidthDots))) return Fail(kPowerMessage);
  return WaitPrinter();
}

bool PaperLayoutTransfer::Write(const std::vector<std::uint8_t>& bytes) {
  if (interface_ == Interface::Lan) return lan_->Write(bytes);
  // Only USB writes are limited, to 12 seconds; a serial or parallel write waits as long as the
  // printer holds the data back.
  const DWORD limit = interface_ == Interface::Usb ? kUsbWriteMs : INFINITE;
  return link_.WriteAll(port_.Get(), bytes, limit);
}

// Each interface notices the restart its own way: serial and parallel through the port, USB
// through the device reconnecting, LAN through a status byte within 20 seconds.
bool PaperLayoutTransfer::WaitPrinter() {
  switch (interface_) {
    case Interface::Serial:
      return link_.WaitSerialReset(port_.Get(), target_.port) || Fail(kPowerMessage);
    case Interface::Parallel:
      return link_.WaitParallelReset(port_.Get(), target_.port) || Fail(kPowerMessage);
    case Interface::Usb: return ReopenUsbAfterRestart();
    case Interface::Lan: return lan_->WaitStatusBlock(kLanRestartMs) || Fail(kPowerMessage);
  }
  return false;
}

// At most one of the two is in use; resetting the empty one does nothing.
void PaperLayoutTransfer::Close() {
  port_.Reset();
  lan_.reset();
}

}  // namespace rz::setup
