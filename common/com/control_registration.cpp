/*
 * Registers, unregisters and serves the classes of a control module. Controls come from their own
 * table and get extra registry keys on top of the ordinary class keys, while the remaining classes
 * pass through to the plain server functions. Registry helpers return Win32 codes, which the
 * public functions turn into self-registration results.
 */
#include "com/control_registration.h"

#include <olectl.h>

#include <string>

#include "com/module.h"
#include "com/registration.h"
#include "com/type_library.h"

namespace rz::com {
namespace {

std::wstring ClassKey(const ControlEntry& control) { return L"CLSID\\" + GuidText(control.entry.clsid); }

// Writes one default value per key and stops at the first error, leaving earlier keys in place.
// Library version 2 and 1 gives "2.1", and bitmap 101 gives the module path followed by ", 101".
LONG WriteControlKeys(const TypeLibEntry& library, const ControlEntry& control, const std::wstring& modulePath) {
  const std::wstring classKey = ClassKey(control);
  const struct {
    std::wstring path;
    std::wstring text;
  } texts[] = {
      {classKey + L"\\Control", L""},
      {classKey + L"\\MiscStatus", L"0"},
      {classKey + L"\\MiscStatus\\1", std::to_wstring(control.miscStatus)},
      {classKey + L"\\TypeLib", GuidText(library.libid)},
      {classKey + L"\\Version", std::to_wstring(library.major) + L"." + std::to_wstring(library.minor)},
      {classKey + L"\\ToolboxBitmap32", modulePath + L", " + std::to_wstring(control.toolboxBitmapId)},
  };
  for (const auto& text : texts) {
    if (LONG error = WriteClassesText(text.path, nullptr, text.text); error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

LONG RemoveControlKeys(const ControlEntry& control) {
  const std::wstring classKey = ClassKey(control);
  LONG first = ERROR_SUCCESS;
  // MiscStatus\1 comes before its parent MiscStatus, so the parent has no subkey left when its
  // turn comes.
  for (const wchar_t* subkey : {L"\\Control", L"\\MiscStatus\\1", L"\\MiscStatus", L"\\TypeLib", L"\\Version",
                                L"\\ToolboxBitmap32"}) {
    LONG error = DeleteClassesKey(classKey + subkey);
    // A failed delete does not stop the loop; the first error is remembered and later ones are
    // dropped.
    if (first == ERROR_SUCCESS) first = error;
  }
  // The class's own keys go last because the keys above lie beneath them.
  LONG error = RemoveClassKeys(control.entry);
  return first != ERROR_SUCCESS ? first : error;
}

}  // namespace

HRESULT GetControlClassObject(std::span<const ControlEntry> controls, ClassTable classes, REFCLSID clsid, REFIID iid,
                              void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (const ControlEntry& control : controls) {
    // Controls are searched first, so a class id present in both tables is served by the control
    // entry.
    if (IsEqualCLSID(control.entry.clsid, clsid)) return control.entry.getClassObject(iid, out);
  }
  return GetClassObject(classes, clsid, iid, out);
}

HRESULT RegisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls,
                              ClassTable classes) {
  if (FAILED(RegisterModuleTypeLib())) return SELFREG_E_TYPELIB;
  const std::wstring path = Module::Current().Path();
  // The class keys and the toolbox entry both contain the module path, so nothing is written for
  // classes without it.
  if (path.empty()) return SELFREG_E_CLASS;
  for (const ControlEntry& control : controls) {
    LONG error = WriteClassKeys(control.entry, path);
    if (error == ERROR_SUCCESS) error = WriteControlKeys(library, control, path);
    if (error != ERROR_SUCCESS) {
      // The result can only say that class registration failed; the underlying Win32 code is left
      // in the thread's last error.
      SetLastError(static_cast<DWORD>(error));
      return SELFREG_E_CLASS;
    }
  }
  return RegisterServer(classes);
}

HRESULT UnregisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls,
                                ClassTable classes) {
  if (FAILED(UnregisterModuleTypeLib(library.libid, library.major, library.minor))) return SELFREG_E_TYPELIB;
  for (const ControlEntry& control : controls) {
    // Within one control the removal carries on past errors, but a control that reports one ends
    // the whole run, leaving later controls registered.
    if (RemoveControlKeys(control) != ERROR_SUCCESS) return SELFREG_E_CLASS;
  }
  // Whatever failure the plain server reports becomes SELFREG_E_CLASS.
  return FAILED(UnregisterServer(classes)) ? SELFREG_E_CLASS : S_OK;
}

}  // namespace rz::com
