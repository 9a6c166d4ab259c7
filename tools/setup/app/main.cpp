// RZPrinterSetup: the OPOS setup tool. One instance at a time; the printer selection is its
// main window.
#include <windows.h>

#include <commctrl.h>

#include "ports/port_seam.h"
#include "printer_select_dialog.h"

// Takes a named mutex, registers the common control classes, fills the shared context and runs the
// printer selection modally until it closes.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "Mutex_OPOS_SetupTool201204181104007");
  if (mutex == nullptr) return 0;
  // The zero timeout makes a second instance leave at once instead of queueing. An abandoned mutex
  // still passes to this process, so an earlier instance that died holding it does not block the
  // start.
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return 0;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  rz::setup::SetupContext context;
  context.instance = instance;
  context.seam = &rz::ports::CurrentPortSeam();
  context.clock = &rz::setup::SystemClock();
  rz::setup::CPrinterSelect select(context);
  select.DoModal(nullptr);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}
