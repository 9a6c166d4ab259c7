/*
 * Opens a COM port directly and offers polled reads and blocking writes on it. Both presuppose
 * that IsOpen is true.
 */
#include "serial_port.h"

#include "simulator_line.h"

namespace rz::harness {

SerialPort::SerialPort(const std::string& portName) {
  const std::string path = "\\\\.\\" + portName;
  // Share mode 0 makes the port exclusive: opening fails while another handle holds it.
  handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;  // ReadFile returns at once with what is there
  timeouts.WriteTotalTimeoutConstant = 5000;
  SetSimulatorLine(handle_, timeouts);
}

SerialPort::~SerialPort() {
  if (IsOpen()) CloseHandle(handle_);
}

bool SerialPort::Write(const std::vector<unsigned char>& bytes) {
  DWORD written = 0;
  // A write cut short by the 5-second time-out can still report success, so the count is compared
  // too.
  return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::vector<unsigned char> SerialPort::Read(size_t count, DWORD timeoutMs) {
  std::vector<unsigned char> data;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (data.size() < count && GetTickCount64() < deadline) {
    unsigned char buffer[256];
    DWORD got = 0;
    // Never asks for more than is still missing, so surplus bytes stay queued for the next Read.
    // With count 300, the first request is for 256 bytes and, if that is filled, the next for 44.
    const DWORD want = static_cast<DWORD>(count - data.size() < sizeof buffer ? count - data.size() : sizeof buffer);
    if (ReadFile(handle_, buffer, want, &got, nullptr) && got > 0) {
      data.insert(data.end(), buffer, buffer + got);
    } else {
      // A failed read and an empty one are treated alike: both are retried until the deadline, and
      // the caller may get fewer bytes than it asked for.
      Sleep(5);
    }
  }
  return data;
}

}  // namespace rz::harness
