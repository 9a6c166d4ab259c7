/*
 * Resolves a printer name to the ProgID of its service object in two registry steps. A value of
 * that name under the class key may first replace it with a device name; the default value of that
 * device's key is then the ProgID. Failures return the two codes with both strings empty.
 */
#include "opos/control/device_lookup.h"

#include <windows.h>

#include "opos/control/open_result.h"
#include "opos/service/device_entry.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

ServiceObjectLookup Failed(long openResult, long resultCode) {
  ServiceObjectLookup lookup;
  lookup.openResult = openResult;
  lookup.resultCode = resultCode;
  return lookup;
}

// A backslash would turn the name into a path to a nested key.
bool IsOneKeyName(const std::string& name) { return !name.empty() && name.find('\\') == std::string::npos; }

}  // namespace

ServiceObjectLookup FindServiceObject(const std::string& name) {
  std::string classKey = PosPrinterKeyPath("");
  classKey.pop_back();  // the trailing backslash
  if (!IsOneKeyName(name) || !win32::KeyExists(HKEY_LOCAL_MACHINE, classKey)) {
    return Failed(OPOS_OR_REGBADNAME, OPOS_E_NOEXIST);
  }
  std::string deviceName = win32::ReadStringValue(HKEY_LOCAL_MACHINE, classKey, name).value_or(name);
  const std::string deviceKey = PosPrinterKeyPath(deviceName);
  // Tested again because the name may now be text from the registry. The replacement happens once
  // only, so it must name a device key, not another logical name.
  if (!IsOneKeyName(deviceName) || !win32::KeyExists(HKEY_LOCAL_MACHINE, deviceKey)) {
    return Failed(OPOS_OR_REGBADNAME, OPOS_E_NOEXIST);
  }
  std::optional<std::string> progId = win32::ReadStringValue(HKEY_LOCAL_MACHINE, deviceKey, "");
  if (!progId || progId->empty()) return Failed(OPOS_OR_REGPROGID, OPOS_E_NOSERVICE);
  ServiceObjectLookup found;
  found.deviceName = std::move(deviceName);
  found.progId = std::move(*progId);
  return found;
}

}  // namespace rz::opos
