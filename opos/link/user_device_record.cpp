// The per-user device record under HKEY_CURRENT_USER.
#include "opos/link/usb_pairing.h"
#include "opos/link/user_record_paths.h"

namespace rz::opos {
namespace {

// Creates or opens a per-user key for writing (64-bit view); null on failure.
HKEY CreateUserKey(const std::string& path) {
  HKEY key = nullptr;
  char keyClass[] = "REG_SZ";
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// A REG_SZ value with its terminating NUL counted, so every reader finds the end.
bool WriteText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// Drawer key: true when written or passed over; false when a value could not be written,
// or (drawer 2) the key could not be created.
bool WriteDrawerPort(const std::string& path, const std::string& port, bool keyRequired) {
  if (path.empty()) return true;
  HKEY key = CreateUserKey(path);
  if (key == nullptr) return !keyRequired;
  const bool written = WriteText(key, "Port", port);
  RegCloseKey(key);
  return written;
}

}  // namespace

BOOL StoreUsbPortAssignmentFor(const CPrinterSettings& settings, const std::string& keyPath, const std::string& port,
                               const std::string& serialNumber) {
  HKEY key = CreateUserKey(keyPath);
  if (key == nullptr) return FALSE;
  bool written = WriteText(key, "PrinterSerialNo", serialNumber);
  if (written && settings.IsUsb()) written = WriteText(key, "Port", port);
  RegCloseKey(key);
  if (!written) return FALSE;
  if (!settings.IsUsb()) return TRUE;
  if (!WriteDrawerPort(DrawerKeyPath(keyPath, 1), port, false)) return FALSE;
  return WriteDrawerPort(DrawerKeyPath(keyPath, 2), port, true) ? TRUE : FALSE;
}

BOOL StoreUsbPortAssignment(const CPrinterSettings& settings) {
  return StoreUsbPortAssignmentFor(settings, settings.userKeyPath, settings.port, settings.printerSerialNo);
}

}  // namespace rz::opos
