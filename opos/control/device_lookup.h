#pragma once
#include <string>

namespace rz::opos {

// Where Open finds the service object of a device: the POSPrinter device entry in the
// registry (64-bit view of HKEY_LOCAL_MACHINE).
struct ServiceObjectLookup {
  long openResult = 0;      // 0 when found, else 302 (no such entry) or 303 (no ProgID)
  long resultCode = 0;      // 0, 109 or 104, the result Open answers with
  std::string deviceName;   // the device name after the logical-name indirection
  std::string progId;       // the default value of the device key
};

// A value of the POSPrinter class key whose name is `name` replaces it by its text, so a
// logical name leads to a device entry. A name that is empty or would reach beyond one key
// below the class key gives 302.
ServiceObjectLookup FindServiceObject(const std::string& name);

}  // namespace rz::opos
