// ZENQLM: the printer's spooler language monitor.
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include "monitor_state.h"
#include "monitor_table.h"

namespace {

// The monitor handle given to the spooler; any non-null value.
HANDLE const kMonitorHandle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5A4C4D31));

}  // namespace

extern "C" LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT init, PHANDLE monitor) {
  (void)init;
  if (!monitor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  rz::zenqlm::Monitor::Instance().Initialize();
  *monitor = kMonitorHandle;
  return rz::zenqlm::MonitorTable();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Unloaded by FreeLibrary: give the section back. At process end the system does it.
    rz::zenqlm::Monitor::Instance().Shutdown();
  }
  return TRUE;
}
