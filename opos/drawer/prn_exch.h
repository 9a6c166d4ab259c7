#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "opos/link/usb_pairing.h"
#include "opos/service/printer_settings.h"

namespace rz::ports {
class PortSeam;
}

namespace rz::opos {

// The printer-side work a USB drawer does at enable while the printer's service object does not
// hold its printer: find the paired printer's entry, choose and identify its USB printer, give a
// new printer the entry's settings and record printer and port for the printer and its drawers.
// With the printer's service object enabled it only waits for that object's exchange to end and
// takes the printer's recorded port. Lives for one enable.
class PrnExch final : private UsbPairingPort {
 public:
  // `seam` null: the port seam of this process.
  explicit PrnExch(ports::PortSeam* seam = nullptr);

  // 0 or an OPOS result code: 109 no printer entry, 107 no printer of the model (or it cannot be
  // opened), 111 the exchange failed, 112 the printer's exchange lock was not free in time.
  int Exchange(const std::string& drawerDeviceName);
  // The port text to take as the drawer's Port; empty when the exchange had nothing to do.
  const std::string& Port() const { return port_; }

  // The printer device name of a drawer's: "DR1" and "DR2" become "PRT".
  static std::string PrinterDeviceName(const std::string& drawerDeviceName);

 private:
  void ReadPrinterEntry();
  ports::PortSeam& Seam() const;
  int ListUsbPrinters(std::vector<std::string>& instanceTexts) override;
  HANDLE OpenUsbDevice(const std::string& portName) override;
  bool IsOnLine(HANDLE device) override;
  bool SendSettings(HANDLE device) override;
  int Reset3AnswerReads() const override { return 4; }

  ports::PortSeam* seam_;
  std::string printerName_;
  std::string keyPath_;
  CPrinterSettings settings_;
  CDeviceExchangeLocks locks_;
  std::string port_;
};

}  // namespace rz::opos
