#pragma once
#include <windows.h>

#include <functional>

namespace rz::harness {

// Pumps this thread's window messages until `done` answers true or `timeoutMs` passes.
// Returns the last answer of `done`. Events of the system travel as window messages, so a
// test that waits without pumping would never see them.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Pumps messages for `ms` milliseconds.
void PumpFor(DWORD ms);

}  // namespace rz::harness
