// DrvDocumentPropertySheets and DrvDevicePropertySheets.
#include <windows.h>
#include <winspool.h>

#include "custom_paper_files.h"
#include "devmode_convert.h"
#include "driver_interface.h"
#include "property_pages.h"
#include "sheets.h"
#include "ui_context.h"
#include "user_rights.h"

namespace rz::ui::win32 {
namespace {

constexpr WORD kDocumentIcon = 0xFA52, kDeviceIcon = 0xFA3E;

// The context's DEVMODE into the caller's output in the form of its input.
void WriteBack(const UiContext& c, const DocumentPropertyHeader& header) {
  // A caller without an output buffer gets nothing written.
  if (!header.pdmOut) return;
  const auto input = CallerDevMode(header.pdmIn);
  std::span<uint8_t> output(reinterpret_cast<uint8_t*>(header.pdmOut),
                            header.cbOut ? header.cbOut : driver::kDevModeSize);
  driver::WriteBackDevMode(c.devmode, input, output);
}

bool WantsWriteBack(DWORD mode) { return (mode & (DM_UPDATE | DM_COPY)) != 0; }

LONG FillInfoHeader(PROPSHEETUI_INFO& info, LPARAM parameter, const UiContext& c, WORD icon) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
  if (!header) return -1;
  header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  // The title points into the context's own string, which lives until the DESTROY reason frees the
  // context.
  header->pTitle = const_cast<LPTSTR>(c.printerName.c_str());
  header->IconID = icon;
  header->hInst = PluginModule();
  (void)info;
  return 1;
}

// Serves calls without a sheet. No mode or no output buffer makes it a size query, answered with
// the byte count; otherwise a context is built just to convert the input into the output and is
// freed again.
LONG DocumentSizeOrWriteBack(DocumentPropertyHeader* header) {
  if (!header) return -1;
  header->cbOut = driver::kDevModeSize;
  if (header->fMode == 0 || !header->pdmOut) return static_cast<LONG>(driver::kDevModeSize);
  UiContext* c = BuildUiContext(header->hPrinter, CallerDevMode(header->pdmIn));
  if (!c) return -1;
  if (WantsWriteBack(header->fMode)) WriteBack(*c, *header);
  FreeUiContext(c);
  return 1;
}

// UserData holds the context stored at INIT. It is checked before use, and LaterReason answers -1
// when it is not valid.
UiContext* ContextOf(const PROPSHEETUI_INFO& info) {
  auto* c = reinterpret_cast<UiContext*>(info.UserData);
  return ContextValid(c) ? c : nullptr;
}

// The reasons after INIT, the same for both sheets; `onOk` runs when the sheet ends with OK.
template <typename OnOk>
LONG LaterReason(PROPSHEETUI_INFO& info, LPARAM parameter, WORD icon, OnOk onOk) {
  UiContext* c = ContextOf(info);
  if (!c) return -1;
  switch (info.Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return FillInfoHeader(info, parameter, *c, icon);
    case PROPSHEETUI_REASON_DESTROY:
      FreeUiContext(c);
      // Cleared so that a later call cannot find the freed context.
      info.UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* result = reinterpret_cast<SETRESULT_INFO*>(parameter);
      if (!result) return -1;
      // The settings are handed on before the result is reported, and only for OK; a cancelled
      // sheet leaves the caller's output untouched.
      if (result->Result == CPSUI_OK) onOk(*c);
      info.Result = result->Result;
      return 1;
    }
    default:
      return -1;
  }
}

}  // namespace

// Without info this is a plain size or conversion call. With it, INIT builds the context, adds the
// pages and stores the context in UserData for the reasons that follow.
LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  if (!info) return DocumentSizeOrWriteBack(reinterpret_cast<DocumentPropertyHeader*>(parameter));
  auto* header = reinterpret_cast<DocumentPropertyHeader*>(info->lParamInit);
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    if (!header) return -1;
    UiContext* c = BuildUiContext(header->hPrinter, CallerDevMode(header->pdmIn));
    if (!c) return -1;
    c->mayChange = (header->fMode & kDmNoPermission) ? 0 : 1;
    c->docMode = header->fMode;
    c->comPropSheet = info->pfnComPropSheet;
    c->comPropSheetHandle = info->hComPropSheet;
    // UserData is not set yet at this point, so no later reason could free the context; it is
    // freed here.
    if (!AddPropertyPages(*c, SheetKind::Document)) {
      FreeUiContext(c);
      return -1;
    }
    info->Result = 0;
    info->UserData = reinterpret_cast<ULONG_PTR>(c);
    return 1;
  }
  // The header is fetched again from lParamInit on each call, so the OK step writes to the buffer
  // the caller gave at INIT.
  return LaterReason(*info, parameter, kDocumentIcon, [header](const UiContext& c) {
    if (header && WantsWriteBack(header->fMode)) WriteBack(c, *header);
  });
}

LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  if (!info) return -1;
  auto* header = reinterpret_cast<DevicePropertyHeader*>(info->lParamInit);
  if (!header) return -1;
  if (header->pszPrinterName) {
    const std::wstring name = header->pszPrinterName;
    // Runs for each reason, not just INIT. The byte count includes the terminating null, as REG_SZ
    // data needs: a name of 5 characters gives 12 bytes.
    SetPrinterDataW(header->hPrinter, const_cast<LPWSTR>(L"PrinterName"), REG_SZ,
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(name.c_str())),
                    static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
  }
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    UiContext* c = BuildUiContext(header->hPrinter, {});
    if (!c) return -1;
    c->mayChange = (header->Flags & kDpsNoPermission) ? 0 : 1;
    // The caller's permission flag is only the first answer; MayChangeSettings decides the final
    // value from it and the driver name. It must be settled before the pages open, since they lock
    // their controls by it.
    c->mayChange = MayChangeSettings(c->mayChange, c->driverName);
    c->comPropSheet = info->pfnComPropSheet;
    c->comPropSheetHandle = info->hComPropSheet;
    if (!AddPropertyPages(*c, SheetKind::Device)) {
      FreeUiContext(c);
      return -1;
    }
    info->UserData = reinterpret_cast<ULONG_PTR>(c);
    return 1;
  }
  // This sheet has no DEVMODE to give back, so OK needs no extra step here.
  return LaterReason(*info, parameter, kDeviceIcon, [](const UiContext&) {});
}

}  // namespace rz::ui::win32
