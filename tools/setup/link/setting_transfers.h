#pragma once
// The transfers of the user settings into a printer: over serial, USB, parallel and the LAN
// library, one printer or all unregistered LAN printers, and the buzzer test.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "device_entry.h"
#include "dialog_choices.h"
#include "lan_printer_use.h"
#include "lan_search_results.h"
#include "setup_printer_link.h"

namespace rz::setup {

// The device the main dialog shows.
struct TransferTarget {
  std::string deviceName;     // combo 1000
  DeviceCode code = 0;
  std::string port;           // serial and parallel: combo 1001
  std::string usbDevicePath;  // USB: the listed printer chosen; empty when none is
  std::string lanAddress;     // the address chosen in the LAN search; "--" for the batch
  std::string lanNamePrefix;  // RZ240LANPRT_
};

// Shows a message box with the tool's caption: text and MB_ icon flags.
using ShowMessageFn = std::function<void(const std::string& text, UINT style)>;

class SettingTransfers {
 public:
  SettingTransfers(SetupPrinterLink& link, ShowMessageFn show) : link_(link), show_(std::move(show)) {}

  // The transfer of the OK button, chosen by the device name.
  bool TransferSettings(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target,
                        LanAddressSlots& unregistered);
  bool TransferSerialUsb(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target, bool serial);
  bool TransferParallel(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target);
  bool TransferLan(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target);
  bool TransferLanBatch(CDeviceEntry& entry, const DialogChoices& choices, const TransferTarget& target,
                        LanAddressSlots& unregistered);
  bool TestBuzzer(const std::string& address, int pattern, int repetitions);

 private:
  // The serial and parallel reset: ready, the plain frame, the ready line down and up again.
  bool ResetOverReadyLine(HANDLE port, const std::function<bool()>& ready);
  // Shows the power message; false.
  bool PowerMessage();
  bool Pair(CDeviceEntry& entry, const std::string& deviceName, const std::string& serialNumber);
  bool TransferLanBatchPrinter(LanPrinterUse& lan, CDeviceEntry& entry, const DialogChoices& choices,
                               const std::string& deviceName, DeviceCode code);
  void Show(const std::string& text, UINT style = MB_ICONEXCLAMATION) { show_(text, style); }

  SetupPrinterLink& link_;
  ShowMessageFn show_;
};

}  // namespace rz::setup
