/*
 * Gathers into one heap-allocated UiContext what the property sheet needs: texts, driver data,
 * printer data, custom papers and the edited DEVMODE. BuildUiContext allocates the object, has
 * LoadSources fill the parts that can fail, then BuildDevMode layers the settings on top, so the
 * loading must come first. FreeUiContext undoes all of it and also serves as the clean-up for a
 * half-built context. The text and message helpers read the resource library held in the context,
 * while the plug-in path and module are process-wide state outside it.
 */
#include "ui_context.h"

#include <winspool.h>

#include <new>

#include "custom_paper_files.h"
#include "default_devmode.h"
#include "devmode_merge.h"
#include "driver_data_file.h"
#include "driver_file_names.h"
#include "win32/message_box.h"
#include "win32/module_path.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "profile_ini_section.h"
#include "resource_strings.h"
#include "user_locale.h"

namespace rz::ui::win32 {
namespace {

HMODULE g_module = nullptr;
std::wstring& PluginPathOverride() {
  static std::wstring path;
  return path;
}

// The first call passes no buffer and only learns the size; the second fills it. The strings and
// DEVMODE of the returned structure lie inside this same buffer, so a caller must keep the vector
// alive while it reads through the cast pointer. Empty means failure.
std::vector<BYTE> PrinterInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, level, buffer.data(), needed, &needed)) return {};
  return buffer;
}

std::wstring HelpFileOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // The return value is a copy, since pHelpFile points into the buffer that dies here.
  return info->pHelpFile ? info->pHelpFile : L"";
}

// The parts every later step needs; false frees nothing (FreeUiContext does).
bool LoadSources(UiContext& c, HANDLE printer) {
  const std::wstring plugin = PluginPath();
  // Mapped as data only: enough for LoadStringW, and no code of the library runs.
  c.resources = LoadLibraryExW(driver::win32::ResourceLibraryPath(plugin, plugin).c_str(),
                               nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!c.resources) return false;
  c.driverData = driver::win32::AcquireDriverData(printer);
  if (!c.driverData) return false;
  const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(plugin));
  c.printerData = driver::ReadPrinterData(driver::win32::PrinterRegistryData(printer),
                                          *c.driverData, ini,
                                          driver::win32::CurrentUserLocale());
  // Set after the read, because the assignment above replaces the whole structure, these two
  // fields included.
  c.printerData.size = driver::kPrinterDataSize;
  c.printerData.version = driver::kDriverVersion;
  const auto info2 = PrinterInfo(printer, 2);
  if (info2.empty()) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(info2.data());
  c.printerName = info->pPrinterName ? info->pPrinterName : L"";
  c.driverName = info->pDriverName ? info->pDriverName : L"";
  // Needs driverName, so it follows the PRINTER_INFO_2 query.
  LoadCustomPapers(printer, c.driverName, c.customPapers);
  c.helpFile = HelpFileOf(printer);
  return true;
}

// Settings go in from weakest to strongest: built-in defaults, the printer's default DEVMODE, then
// the caller's, each merged into the same c.devmode. Swapping the two merges would let the
// printer's default override what the caller passed. Failing to read the printer's default is
// tolerated here and just skips that layer.
void BuildDevMode(UiContext& c, std::span<const uint8_t> callerDevMode) {
  const std::wstring plugin = PluginPath();
  const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(plugin));
  const auto names = driver::win32::ResourceStrings::Open(
      driver::win32::ResourceLibraryPath(plugin, plugin));
  const std::u16string printerName(c.printerName.begin(), c.printerName.end());
  driver::BuildDefaultDevMode(c.devmode, printerName, *c.driverData, ini, names.get(),
                              c.customPapers);
  const auto info2 = PrinterInfo(c.printer, 2);
  if (!info2.empty()) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(info2.data());
    // This is a view into info2, which therefore has to live until the merge is done.
    const auto printerDefault = CallerDevMode(info->pDevMode);
    if (!printerDefault.empty()) {
      driver::MergeDevMode(c.devmode, printerDefault, *c.driverData, c.customPapers);
    }
  }
  if (!callerDevMode.empty()) {
    driver::MergeDevMode(c.devmode, callerDevMode, *c.driverData, c.customPapers);
  }
}

}  // namespace

bool ContextValid(const UiContext* context) {
  // A context copied byte for byte to another address fails this test, as its pointers still name
  // the original; so does a null pointer.
  return context && context->self == context && context->selfAgain == context;
}

UiContext* BuildUiContext(HANDLE printer, std::span<const uint8_t> callerDevMode) {
  HANDLE heap = HeapCreate(0, 8192, 0);
  if (!heap) return nullptr;
  // The object sits in a private heap of its own, but its strings and vectors allocate from the
  // normal one. That is why freeing needs both the destructor and HeapDestroy.
  void* memory = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UiContext));
  if (!memory) {
    HeapDestroy(heap);
    return nullptr;
  }
  auto* c = new (memory) UiContext;
  c->self = c->selfAgain = c;
  c->heap = heap;
  // The handle is borrowed: FreeUiContext does not close it.
  c->printer = printer;
  if (!LoadSources(*c, printer)) {
    // Works at whatever point LoadSources stopped, since resources and driverData are null until
    // they are loaded.
    FreeUiContext(c);
    return nullptr;
  }
  BuildDevMode(*c, callerDevMode);
  c->uiLanguage = GetUserDefaultUILanguage();
  // Depends on the resource library already being loaded. A missing text comes back empty and so
  // means left to right.
  c->rightToLeft = ResourceText(*c, 14000) == L"TRUE";
  // Bit 0x4 of the model record's byte 48 picks the unit: 0x06 gives inches, 0x03 millimetres.
  // Without a model record the unit is millimetres.
  c->unit = (c->driverData->First(driver::feature::kModel) &&
             (c->driverData->First(driver::feature::kModel)->Bytes(48, 1)[0] & 0x4))
                ? Unit::Inches
                : Unit::Millimetres;
  return c;
}

void FreeUiContext(UiContext* context) {
  if (!context) return;
  // Read out first, because the context itself lies in this heap and its fields are gone after the
  // destructor.
  HANDLE heap = context->heap;
  if (context->resources) FreeLibrary(context->resources);
  // Handed over before the destructor runs, so that the data goes back through ReleaseDriverData,
  // the counterpart of AcquireDriverData.
  if (context->driverData) driver::win32::ReleaseDriverData(std::move(context->driverData));
  context->self = context->selfAgain = nullptr;
  context->~UiContext();
  HeapDestroy(heap);
}

void SetPluginPath(const std::wstring& path) { PluginPathOverride() = path; }

std::wstring PluginPath() {
  if (!PluginPathOverride().empty()) return PluginPathOverride();
  // The address of a function in this code identifies the module that contains it, which for a
  // loaded plug-in is the DLL and not the host program.
  return rz::win32::ModuleFileOf(reinterpret_cast<const void*>(&PluginPath));
}

HMODULE PluginModule() {
  if (!g_module) {
    // The reference count stays unchanged, so no FreeLibrary is owed for this handle. After a
    // failure g_module is still null and the next call tries again.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PluginModule), &g_module);
  }
  return g_module;
}

void SetPluginModule(HMODULE module) { g_module = module; }

std::wstring ResourceText(const UiContext& context, UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself. That text
  // need not end in a null, so the string is built from the returned length.
  const int length = LoadStringW(context.resources, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring FillMarks(const std::wstring& format, std::initializer_list<std::wstring> values) {
  std::wstring out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const bool mark = format[i] == L'%' && i + 1 < format.size() &&
                      (format[i + 1] == L's' || format[i + 1] == L'd');
    // "%s of %d" with "2" and "5" gives "2 of 5"; with "2" alone it gives "2 of %d", as marks
    // without a value stay in the text. Inserted values are not scanned again, so a "%s" inside
    // one is kept as it is.
    if (mark && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

int ShowMessage(const UiContext& context, HWND owner, UINT text, UINT caption, UINT flags) {
  return ShowText(context, owner, ResourceText(context, text), caption, flags);
}

int ShowText(const UiContext& context, HWND owner, const std::wstring& text, UINT caption,
             UINT flags) {
  if (context.rightToLeft) flags |= MB_RIGHT | MB_RTLREADING;
  return rz::win32::ShowMessageBox({owner, text, ResourceText(context, caption), flags});
}

std::span<const uint8_t> CallerDevMode(const DEVMODEW* devmode) {
  // dmSize must reach at least to the end of dmFields, otherwise the result is empty. The span
  // does not own the bytes: dmSize 220 with dmDriverExtra 1000 views 1220 bytes of the caller's
  // memory.
  if (!devmode || devmode->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return {};
  return {reinterpret_cast<const uint8_t*>(devmode),
          static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra};
}

}  // namespace rz::ui::win32
