/*
 * Reads a file front to back in bounded chunks. Open fixes the size, ReadNext advances read_ only
 * after a full read, and Close, also run on destruction, can be repeated.
 */
#include "opos/link/firmware_file.h"

#include <algorithm>

namespace rz::opos {

FirmwareFile::Opened FirmwareFile::Open(const std::string& name) {
  Close();
  handle_ = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                        nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return Opened::kMissing;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) return Opened::kMissing;
  if (size.HighPart != 0) return Opened::kTooBig;
  size_ = size.LowPart;
  read_ = 0;
  return Opened::kOk;
}

bool FirmwareFile::ReadNext(std::vector<std::uint8_t>& chunk, DWORD limit) {
  // The last chunk shrinks: 12000 bytes with a limit of 5120 come as 5120, 5120 and 1760.
  chunk.resize(std::min(limit, Remaining()));
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(chunk.size());
  if (!ReadFile(handle_, chunk.data(), wanted, &got, nullptr) || got != wanted) return false;
  read_ += got;
  return true;
}

void FirmwareFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace rz::opos
