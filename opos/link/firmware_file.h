#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rz::opos {

// A firmware file opened for sequential reading. Its size is taken once; reads never go past
// it, and a file of 4 GiB or more is refused.
class FirmwareFile {
 public:
  enum class Opened { kOk, kMissing, kTooBig };
  FirmwareFile() = default;
  ~FirmwareFile() { Close(); }
  FirmwareFile(const FirmwareFile&) = delete;
  FirmwareFile& operator=(const FirmwareFile&) = delete;

  Opened Open(const std::string& name);
  DWORD Size() const { return size_; }
  DWORD Remaining() const { return size_ - read_; }
  // The next min(limit, remaining) bytes; false when the read fails or comes up short.
  bool ReadNext(std::vector<std::uint8_t>& chunk, DWORD limit);
  void Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD size_ = 0;
  DWORD read_ = 0;
};

}  // namespace rz::opos
