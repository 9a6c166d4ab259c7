// The nine exports of the user-interface plug-in.
#include <windows.h>

#include "capabilities.h"
#include "driver_interface.h"
#include "job_events.h"
#include "sheets.h"
#include "ui_context.h"

using namespace rz::ui::win32;

extern "C" {

// Gives the Windows print system its entry points and passes the calls on to the functions that do
// the work, with arguments and results unchanged. The module handle is stored when the process
// attaches, before a sheet can need it for its resources. DllMain runs the same initialisation, so
// either entry point leaves the plug-in in the same state.
BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) SetPluginModule(module);
  return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved) {
  // Thread notifications are turned off because nothing here acts on them; both entry points
  // respond to process attach alone.
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return DllInitialize(module, reason, reserved);
}

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info,
                                                            LPARAM parameter) {
  return DocumentPropertySheets(info, parameter);
}

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info,
                                                          LPARAM parameter) {
  return DevicePropertySheets(info, parameter);
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, PWSTR deviceName,
                                                         WORD capability, void* output,
                                                         DEVMODEW* devmode) {
  return AnswerCapability(printer, deviceName, capability, output, devmode);
}

BOOL WINAPI DevQueryPrintEx(DevQueryPrintInfo* info) {
  return QueryPrint(info);
}

BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in,
                                                    DEVMODEW* out, LONG* size, DWORD mode) {
  return ConvertDevMode(printerName, in, out, size, mode);
}

BOOL WINAPI DrvUpgradePrinter(DWORD level, BYTE* info) {
  return UpgradePrinter(level, info);
}

// Reports success for every printer event without doing anything, so no event is held up by this
// plug-in.
BOOL WINAPI DrvPrinterEvent(LPWSTR, int, DWORD, LPARAM) { return TRUE; }

// Called at many points of a print job, with the event code deciding what the two buffers hold.
// The handler's result goes back as it is, since the caller acts on it.
int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event,
                                                  ULONG inSize, void* in, ULONG outSize,
                                                  void* out) {
  return HandleDocumentEvent(printer, dc, event, inSize, in, outSize, out);
}

}  // extern "C"
