/*
 * Sends the chosen settings to a printer over the interface its device name points to. The
 * transfers share one order: open, request the serial number, pair it with the device's registry
 * entry, reset, then write the setting sequence. Pairing comes before the reset, so a printer that
 * cannot be paired is neither reset nor changed. Serial, parallel and USB check that the printer
 * is ready before sending, while LAN pings it. For the LAN address "--" the same steps run for
 * each unregistered address. TestBuzzer stands apart and only resets the printer and sounds it.
 */
#include "setting_transfers.h"

#include "device_registry.h"
#include "numeric_text.h"
#include "setting_sequences.h"
#include "setup_messages.h"
#include "win32/unique_handle.h"

namespace rz::setup {
namespace {

constexpr DWORD kUsbWriteMs = 12000;
constexpr DWORD kUsbReadMs = 1000;
constexpr std::uint64_t kReadyPhaseMs = 20000;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Picks the builder by model; `serial` tells it whether the sequence travels over a serial line.
// The LAN batch does not use this, because it needs true as the builders' last argument.
Bytes SequenceFor(const CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target,
                  bool serial) {
  const Model model = ModelOf(target.code);
  if (model == Model::RZ240) return BuildRZ240Settings(entry, choices, serial, false);
  return BuildOtherModelSettings(entry, choices, model, target.deviceName, serial, false);
}

std::string WithAddress(const char* text, const std::string& address) {
  return std::string(text) + "\n\nIPAddress: " + address;
}

}  // namespace

bool SettingTransfers::TransferSettings(CDeviceEntry& entry, const DialogChoices& choices,
                                        const TransferTarget& target, LanAddressSlots& unregistered) {
  const std::string& name = target.deviceName;
  // The names are searched for substrings and the first hit decides, so the order counts: a name
  // with both "SER" and "USB" is handled as serial. A name without a hit fails with no message.
  if (Contains(name, "PAR") || Contains(name, "ZI66VIZA")) return TransferParallel(entry, choices, target);
  if (Contains(name, "SER") || Contains(name, "VI66RUZU")) return TransferSerialUsb(entry, choices, target, true);
  if (Contains(name, "USB")) return TransferSerialUsb(entry, choices, target, false);
  if (Contains(name, "LAN") || Contains(name, "VO66RUZA")) {
    if (target.lanAddress == "--") return TransferLanBatch(entry, choices, target, unregistered);
    return TransferLan(entry, choices, target);
  }
  return false;
}

// Compares the printer's number with the stored one, where a missing or overlong value counts as
// empty. An unchanged pairing succeeds without touching the registry; a changed one must be
// stored, which needs the device's key to exist.
bool SettingTransfers::Pair(CDeviceEntry& entry, const std::string& deviceName, const std::string& serialNumber) {
  const std::string keyPath = PrinterKeyPath(deviceName);
  const std::string stored = ReadRegistryText(keyPath, "PrinterSerialNo").value_or("");
  const Pairing pairing = PairSerialNumber(entry, deviceName, stored, serialNumber);
  return !pairing.changed || StorePrinterIdentity(keyPath, serialNumber, pairing.port);
}

// Resets a printer whose state shows on its ready line. The line has to drop and come back: a
// plain test for ready right after the write could pass before the reset has begun. A failed write
// returns false without a message, the other failures show the power message.
bool SettingTransfers::ResetOverReadyLine(HANDLE port, const std::function<bool()>& ready) {
  bool timedOut = false;
  if (!ready()) return PowerMessage();
  if (!link_.WriteAll(port, kResetFrame, INFINITE, &timedOut)) return false;
  return link_.WaitLeaveAndReturn(ready, kReadyPhaseMs, 1) || PowerMessage();
}

// Returns false so that callers can show the message and leave in one statement.
bool SettingTransfers::PowerMessage() {
  Show(kPowerMessage);
  return false;
}

bool SettingTransfers::TransferSerialUsb(CDeviceEntry& entry, const DialogChoices& choices,
                                         const TransferTarget& target, bool serial) {
  win32::UniqueHandle port;
  if (serial) {
    port.Reset(link_.OpenPort(target.port, &entry[kProtocol]));
    if (!port) {
      Show(kPortCannotOpen);
      return false;
    }
  } else {
    // An empty path skips the open and leads to the same message as a failed one.
    if (!target.usbDevicePath.empty()) port.Reset(link_.OpenUsbPrinter(target.usbDevicePath));
    if (!port) return PowerMessage();
  }
  // Captures `port` by reference, so a serial check uses the current handle. For USB the handle
  // plays no part; the printer must be listed under its path.
  auto ready = [&] {
    return serial ? link_.IsSerialReady(port.Get(), target.port)
                  : link_.FindUsbPrinter(target.usbDevicePath) == UsbPresence::kPresent;
  };
  if (!ready()) return PowerMessage();
  bool timedOut = false;
  // Serial waits without limit for the number, USB at most 12 seconds to write and 1 second to
  // read.
  const auto number = link_.RequestSerialNumber(port.Get(), serial ? INFINITE : kUsbWriteMs,
                                                serial ? INFINITE : kUsbReadMs, 0, 1, &timedOut);
  if (!number) {
    // Only a USB time-out is shown; other failures end the transfer silently.
    if (!serial && timedOut) Show(kPowerMessage);
    return false;
  }
  if (!Pair(entry, target.deviceName, *number)) return false;

  if (serial) {
    if (!ResetOverReadyLine(port.Get(), ready)) return false;
  } else {
    if (!ready()) return PowerMessage();
    if (link_.WriteAll(port.Get(), kResetFrameWithAnswer, kUsbWriteMs, &timedOut)) {
      link_.WaitUsbResetAnswer(port.Get());
    } else {
      // When the reset with answer cannot be written, the plain reset is tried, and the printer
      // then has to reconnect. The handle is dropped first, as it does not outlive the restart,
      // and the time allowed comes from the entry's own reset time-out.
      if (!link_.WriteAll(port.Get(), kResetFrame, kUsbWriteMs, &timedOut)) return PowerMessage();
      port.Reset();
      const std::uint64_t limit = static_cast<std::uint64_t>(LeadingNumber(entry[kResetTimeout], 3600000));
      if (link_.WaitUsbReconnect(target.usbDevicePath, limit, 1)) port.Reset(link_.OpenUsbPrinter(target.usbDevicePath));
      if (!port) return PowerMessage();
    }
  }

  const Bytes sequence = SequenceFor(entry, choices, target, serial);
  // Checked again because the printer may have gone away during the reset.
  if (!ready()) return PowerMessage();
  if (!link_.WriteAll(port.Get(), sequence, serial ? INFINITE : kUsbWriteMs, &timedOut)) {
    if (!serial) Show(kPowerMessage);
    return false;
  }
  return true;
}

bool SettingTransfers::TransferParallel(CDeviceEntry& entry, const DialogChoices& choices,
                                        const TransferTarget& target) {
  win32::UniqueHandle port(link_.OpenPort(target.port, nullptr));
  if (!port) {
    Show(kPortCannotOpen);
    return false;
  }
  // The parallel counterpart of the serial check; it is also passed to ResetOverReadyLine, which
  // watches it drop and return.
  auto ready = [&] { return link_.IsParallelReady(port.Get(), target.port); };
  if (!ready()) return PowerMessage();
  bool timedOut = false;
  const auto number = link_.RequestSerialNumber(port.Get(), INFINITE, INFINITE, 500, 0, &timedOut);
  if (!number) return false;
  if (!Pair(entry, target.deviceName, *number)) return false;
  if (!ResetOverReadyLine(port.Get(), ready)) return false;
  const Model model = ModelOf(target.code);
  const Bytes sequence = BuildOtherModelSettings(entry, choices, model, target.deviceName, false, false);
  if (!ready()) return PowerMessage();
  return link_.WriteAll(port.Get(), sequence, INFINITE, &timedOut);
}

// Shows no message; each failure just returns false. `lan` is local, so each return closes the
// port and frees the library through its destructor.
bool SettingTransfers::TransferLan(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target) {
  LanPrinterUse lan(link_.Clock(), link_.Io().LanLibrary());
  if (!lan.Start()) return false;
  const std::string& address = target.lanAddress;
  if (lan.OpenPrinter(address) != LanPrinterUse::OpenResult::kOpen) return false;
  // The ping comes before the write and stops it when the printer does not respond. The same
  // pairing guards the reset and the settings below.
  if (!lan.Ping(address) || !lan.Write(kSerialNumberRequest)) return false;
  const auto number = lan.ReceiveSerialNumber();
  if (!number) return false;
  if (!Pair(entry, target.deviceName, *number)) return false;
  if (!lan.Ping(address) || !lan.Write(kResetFrameWithAnswer) || !lan.WaitResetAnswer()) return false;
  const Bytes sequence = SequenceFor(entry, choices, target, false);
  return lan.Ping(address) && lan.Write(sequence);
}

// Starts the library once and reuses it for all addresses, opening and closing one port per
// printer. A printer that fails does not stop the others.
bool SettingTransfers::TransferLanBatch(CDeviceEntry& entry, const DialogChoices& choices,
                                        const TransferTarget& target, LanAddressSlots& unregistered) {
  LanPrinterUse lan(link_.Clock(), link_.Io().LanLibrary());
  if (!lan.Start()) return false;
  int count = 0;
  for (const std::string& address : unregistered.Addresses()) {
    ++count;
    const std::string deviceName = target.lanNamePrefix + address;
    // Each round overwrites `entry`, so afterwards it holds the last printer's data. The address
    // is set after the read, because TransferLanBatchPrinter takes it from the entry.
    ReadDeviceEntry(deviceName, address, entry);
    entry[kIPAddress] = address;
    // Only a printer that took its settings leaves the list; a failed one stays for another
    // attempt.
    if (TransferLanBatchPrinter(lan, entry, choices, deviceName, target.code)) unregistered.Remove(address);
  }
  if (count == 0) Show(kNoUnsetPrinter, MB_ICONINFORMATION);
  // True means that the batch ran, not that each printer succeeded; failures were shown one by
  // one.
  return true;
}

bool SettingTransfers::TransferLanBatchPrinter(LanPrinterUse& lan, CDeviceEntry& entry, const DialogChoices& choices,
                                               const std::string& deviceName, DeviceCode code) {
  const std::string address = entry[kIPAddress];
  switch (lan.OpenPrinter(address)) {
    case LanPrinterUse::OpenResult::kOpen: break;
    // Nothing to close here: OpenPrinter leaves no port open when it fails.
    case LanPrinterUse::OpenResult::kOpenFailed: Show(WithAddress(kPortCannotOpen, address)); return false;
    default: Show(WithAddress(kSetupFailure, address)); return false;
  }
  // Closes the port before the message, so the next address can be opened with no port left over.
  // The library stays started for it.
  auto fail = [&](const std::string& text) {
    lan.ClosePort();
    Show(text);
    return false;
  };
  if (!lan.Ping(address) || !lan.Write(kSerialNumberRequest)) return fail(kPowerMessage);
  const auto number = lan.ReceiveSerialNumber();
  if (!number) return fail(kSetupFailure);
  if (!Pair(entry, deviceName, *number)) return fail(kSetupFailure);
  if (!lan.Ping(address) || !lan.Write(kResetFrameWithAnswer)) return fail(kPowerMessage);
  if (!lan.WaitResetAnswer()) return fail(kSetupFailure);
  const Model model = ModelOf(code);
  // The last argument is true here, against false in the single transfers.
  const Bytes sequence = model == Model::RZ240 ? BuildRZ240Settings(entry, choices, false, true)
                                               : BuildOtherModelSettings(entry, choices, model, deviceName, false, true);
  const bool written = lan.Write(sequence);
  // Closed before the result is looked at, so success and failure both release the port.
  lan.ClosePort();
  if (!written) Show(WithAddress(kPowerMessage, address));
  return written;
}

bool SettingTransfers::TestBuzzer(const std::string& address, int pattern, int repetitions) {
  LanPrinterUse lan(link_.Clock(), link_.Io().LanLibrary());
  if (!lan.Start()) {
    Show(kTransmissionFailed);
    return false;
  }
  switch (lan.OpenPrinter(address)) {
    case LanPrinterUse::OpenResult::kOpen: break;
    case LanPrinterUse::OpenResult::kOpenFailed:
      // An explicit End, here and below, frees the library before the message is shown; leaving it
      // to the destructor would hold it until the message returns.
      lan.End();
      Show(kPortCannotOpen);
      return false;
    default:
      lan.End();
      Show(kTransmissionFailed);
      return false;
  }
  // The result is not needed: if the reset did not go out, no answer comes and the wait on the
  // next line fails after 5 seconds. The buzzer command is sent only once the answer has arrived.
  lan.Write(kResetFrameWithAnswer);
  bool sent = lan.WaitResetAnswer() && lan.Write(BuzzerCommand(pattern, repetitions));
  lan.End();
  if (!sent) Show(kTransmissionFailed);
  return sent;
}

}  // namespace rz::setup
