#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace rz::harness {

// A plain serial port handle for tests that talk to the simulator without the product's port code.
class SerialPort {
 public:
  explicit SerialPort(const std::string& portName);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Write(const std::vector<unsigned char>& bytes);
  // Reads until `count` bytes arrived or `timeoutMs` passed.
  std::vector<unsigned char> Read(size_t count, DWORD timeoutMs);

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace rz::harness
