#pragma once
#include <windows.h>

#include <process.h>

#include "monitor_port.h"

namespace rz::zenqlm {

// Starts `proc` with its own reference to the port, so the port outlives the thread.
// Null (GetLastError set) when the thread could not be made.
inline HANDLE StartPortThread(unsigned(__stdcall* proc)(void*), const PortRef& port, unsigned stackSize,
                              unsigned* threadId) {
  auto* reference = new (std::nothrow) PortRef(port);
  if (!reference) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const uintptr_t thread = _beginthreadex(nullptr, stackSize, proc, reference, 0, threadId);
  if (thread == 0) {
    const DWORD error = _doserrno ? static_cast<DWORD>(_doserrno) : ERROR_NOT_ENOUGH_MEMORY;
    delete reference;
    SetLastError(error);
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(thread);
}

}  // namespace rz::zenqlm
