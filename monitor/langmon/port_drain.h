#pragma once
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "below_port.h"
#include "status_io.h"

namespace rz::zenqlm {

inline constexpr DWORD kDrainLimitMs = 15000;

// Reads what the printer sent unasked, each read of up to `readSize` bytes `pauseMs` apart, until
// a read brings nothing, fails or the suspend event is set; endless input ends it after
// kDrainLimitMs. `onData` sees every read.
template <typename OnData>
void DrainInput(PortContext& port, DWORD readSize, DWORD pauseMs, OnData onData) {
  std::vector<std::uint8_t> buffer(readSize);
  const ULONGLONG deadline = GetTickCount64() + kDrainLimitMs;
  while (!SuspendEventSet(port) && GetTickCount64() < deadline) {
    DWORD got = 0;
    if (!ReadFromPort(port, buffer.data(), readSize, &got) || got == 0) return;
    onData(std::span<const std::uint8_t>(buffer.data(), got));
    Sleep(pauseMs);
  }
}

}  // namespace rz::zenqlm
