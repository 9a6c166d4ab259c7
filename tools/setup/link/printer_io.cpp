/*
 * Implements PrinterIo with the real Win32 open call and the overlapped helpers of ports, and
 * hands out one shared instance.
 */
#include "printer_io.h"

namespace rz::setup {
namespace {

class Win32PrinterIo : public PrinterIo {
 public:
  HANDLE Open(const std::string& path) override {
    // Share mode 0 makes another open of the port fail while this handle lives. The overlapped
    // flag is needed for the timed reads and writes below.
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
  }
  HANDLE OpenUsbPrinter(ports::PortSeam& seam, const std::string& devicePath) override {
    return ports::OpenUsbPrinter(seam, devicePath);
  }
  ports::IoOutcome Write(HANDLE port, const void* data, DWORD length, DWORD timeoutMs) override {
    return ports::WriteOverlapped(port, data, length, timeoutMs);
  }
  ports::IoOutcome Read(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs) override {
    return ports::ReadOverlapped(port, buffer, capacity, timeoutMs);
  }
};

}  // namespace

PrinterIo& SystemPrinterIo() {
  // Built on the first call and shared from then on; it holds no state of its own.
  static Win32PrinterIo io;
  return io;
}

}  // namespace rz::setup
