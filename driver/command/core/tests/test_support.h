#pragma once
// Fakes and helpers of the command generator's tests.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "devmode_layout.h"
#include "output.h"

namespace rz::cmnd::testing {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts);

// Records what reaches the spooler; fails every write from `failFrom` on (0-based).
class RecordingSink : public SpoolSink {
 public:
  bool Write(std::span<const uint8_t> bytes) override;
  Bytes written;
  int writes = 0;
  int failFrom = -1;
};

class MemoryPages : public PageStore {
 public:
  bool Begin(int page) override;
  bool Append(std::span<const uint8_t> bytes) override;
  void End() override { open_ = -1; }
  std::optional<std::vector<uint8_t>> Read(int page) override;
  void Remove(int page) override { pages.erase(page); }
  std::map<int, Bytes> pages;
  bool failBegin = false;
  int failAppendFrom = -1;  // appends from this one on (0-based) fail

 private:
  int open_ = -1;
  int appends_ = 0;
};

// The fixture driver's default DEVMODE.
driver::DriverDevMode FixtureDevMode();

inline std::span<const uint8_t> Span(const driver::DriverDevMode& dev) {
  return {reinterpret_cast<const uint8_t*>(&dev), sizeof dev};
}

}  // namespace rz::cmnd::testing
