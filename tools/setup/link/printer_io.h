#pragma once
// The setup tool's byte channels to a printer: a port opened by path and read and written
// overlapped with time-outs, and the LAN library's entry points. Tests give one that plays the
// printer on their own clock.
#include <windows.h>

#include <string>

#include "kwlink/kw_link_api.h"
#include "ports/overlapped_io.h"
#include "ports/port_seam.h"

namespace rz::setup {

class PrinterIo {
 public:
  virtual ~PrinterIo() = default;
  // CreateFile for reading and writing, no sharing, overlapped; INVALID_HANDLE_VALUE on failure.
  virtual HANDLE Open(const std::string& path) = 0;
  // A USB printer of the seam's list, opened as Open does and prepared by the seam.
  virtual HANDLE OpenUsbPrinter(ports::PortSeam& seam, const std::string& devicePath) = 0;
  virtual ports::IoOutcome Write(HANDLE port, const void* data, DWORD length, DWORD timeoutMs) = 0;
  virtual ports::IoOutcome Read(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs) = 0;
  // Entry points that stand for KwLink32 without loading it; none: KwLink32 is loaded.
  virtual const kwlink::KwFunctions* LanLibrary() { return nullptr; }
};

// The real calls.
PrinterIo& SystemPrinterIo();

}  // namespace rz::setup
