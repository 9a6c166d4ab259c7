#pragma once
#include "ports/port_seam.h"

namespace rz::ports {

// The seam as the platform serves it: SetupAPI, GetCommModemStatus, DeviceIoControl and
// IcmpSendEcho.
class Win32PortSeam : public PortSeam {
 public:
  std::optional<std::vector<std::string>> UsbPrinterDevicePaths() override;
  bool ModemStatus(HANDLE port, const std::string& portName, DWORD* status) override;
  bool ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                      DWORD timeoutMs) override;
  bool IcmpEcho(const std::string& ipText, DWORD timeoutMs) override;
};

}  // namespace rz::ports
