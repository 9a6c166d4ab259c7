#pragma once
// Page copies in temporary files of the spooler's own temporary folder: unpredictable names,
// created exclusively, readable only through the handle kept open, deleted when closed.
#include <windows.h>

#include <map>

#include "output.h"

namespace rz::cmnd {

class TempPageStore : public PageStore {
 public:
  TempPageStore() = default;
  TempPageStore(const TempPageStore&) = delete;
  TempPageStore& operator=(const TempPageStore&) = delete;
  ~TempPageStore() override;

  bool Begin(int page) override;
  bool Append(std::span<const uint8_t> bytes) override;
  void End() override { open_ = INVALID_HANDLE_VALUE; }
  std::optional<std::vector<uint8_t>> Read(int page) override;
  void Remove(int page) override;

 private:
  std::map<int, HANDLE> files_;
  HANDLE open_ = INVALID_HANDLE_VALUE;
};

}  // namespace rz::cmnd
