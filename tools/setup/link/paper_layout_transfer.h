#pragma once
// Teaches a printer its paper layout: opens it by the interface of the device name, resets it,
// sends the paper type, has it measure the loaded paper and sends the full layout, waiting for
// its restart after each stage.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lan_printer_use.h"
#include "paper_layout.h"
#include "setting_transfers.h"
#include "setup_printer_link.h"
#include "win32/unique_handle.h"

namespace rz::setup {

// The printer of the paper layout dialog.
struct LayoutTarget {
  std::string deviceName;
  std::string port;           // serial and parallel: "COMn", "LPTn"
  std::string usbDevicePath;  // USB: the listed printer chosen; empty when none is
  std::string protocol;       // serial: the line settings
  std::string lanAddress;
};

class PaperLayoutTransfer {
 public:
  PaperLayoutTransfer(SetupPrinterLink& link, ShowMessageFn show) : link_(link), show_(std::move(show)) {}

  // True once the printer has taken the layout; every failure has been shown.
  bool Send(const LayoutTarget& target, std::string_view paperType, const LayoutValues& values, int recLineWidthDots);

 private:
  bool Open();
  bool Reset();
  bool ResetUsb();
  bool SendStages(std::string_view paperType, const LayoutValues& values, int recLineWidthDots);
  // One write of the layout; no message of its own.
  bool Write(const std::vector<std::uint8_t>& bytes);
  // The printer's restart after a stage.
  bool WaitPrinter();
  bool ReopenUsbAfterRestart();
  void Close();
  bool Fail(const char* text);

  SetupPrinterLink& link_;
  ShowMessageFn show_;
  LayoutTarget target_;
  Interface interface_ = Interface::Serial;
  win32::UniqueHandle port_;
  std::optional<LanPrinterUse> lan_;
};

}  // namespace rz::setup
