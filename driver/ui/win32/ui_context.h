#pragma once
// The user-interface context one property sheet shares among its pages.
#include <windows.h>
#include <prsht.h>
#include <compstui.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"
#include "length_units.h"
#include "printer_data_layout.h"

namespace rz::ui::win32 {

inline constexpr int kPageCount = 6;  // Paper, Graphics, Operation, Barcode, Custom paper, Printer setting

// The Barcode page's state: the definition edited in add mode, the panel shown for the kind and
// whether the thin-module question was asked since the page opened.
struct BarcodePageState {
  driver::BarcodeRecord working{};
  HWND panel = nullptr;
  int panelTemplate = 0;
  int panelKind = 0;
  int shown = -1;  // record index selected in the list
  bool thinModuleAsked = false;
};

struct UiContext {
  UiContext* self = nullptr;
  UiContext* selfAgain = nullptr;
  HANDLE heap = nullptr;
  driver::PrinterData printerData{};
  int mayChange = 0;
  PFNCOMPROPSHEET comPropSheet = nullptr;
  HANDLE comPropSheetHandle = nullptr;
  driver::DriverDevMode devmode{};
  DWORD docMode = 0;
  HANDLE printer = nullptr;
  std::wstring printerName;
  std::wstring driverName;
  std::unique_ptr<driver::DriverData> driverData;
  HMODULE resources = nullptr;
  std::vector<HANDLE> pageHandles;  // the sheet's answers to each added page
  HWND pageWindows[kPageCount] = {};
  driver::CustomPaperList customPapers;
  int initialising = 0;
  std::wstring helpFile;
  int paperKindOnPage = 0;
  Unit unit = Unit::Millimetres;
  LANGID uiLanguage = 0;
  bool rightToLeft = false;
  BarcodePageState barcode;
};

// Both self pointers name the context.
bool ContextValid(const UiContext* context);

// BuildUiContext: resources, driver data, printer data, custom papers and the edited DEVMODE
// (defaults, the printer's default DEVMODE, then `callerDevMode`). Null on any failure.
UiContext* BuildUiContext(HANDLE printer, std::span<const uint8_t> callerDevMode);
void FreeUiContext(UiContext* context);

// The path of this plug-in, and the module handle kept at attach.
std::wstring PluginPath();
HMODULE PluginModule();
void SetPluginModule(HMODULE module);
// Tests that link the plug-in's code into their own program name the plug-in file it stands for.
void SetPluginPath(const std::wstring& path);

// A text of the resource library ("" when missing).
std::wstring ResourceText(const UiContext& context, UINT id);
// `format` with each "%s" or "%d" replaced by the next of `values`, in order.
std::wstring FillMarks(const std::wstring& format, std::initializer_list<std::wstring> values);

// A message box with texts of the resource library, mirrored for right-to-left languages.
int ShowMessage(const UiContext& context, HWND owner, UINT text, UINT caption, UINT flags);
// The same with a text already formatted.
int ShowText(const UiContext& context, HWND owner, const std::wstring& text, UINT caption,
             UINT flags);

// A DEVMODE in caller memory: its bytes up to dmSize + dmDriverExtra, or empty when it does not
// have a readable header.
std::span<const uint8_t> CallerDevMode(const DEVMODEW* devmode);

}  // namespace rz::ui::win32
