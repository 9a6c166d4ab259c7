/*
 * Turns a device name into registry values: parts of the name choose the model and interface
 * values, and the caller's overrides go on top before anything is written. Seeding and removal
 * hold DeviceEntriesLock while they touch the registry. Removal derives the drawer names from the
 * printer name, so a drawer goes with its printer only if it was seeded under that derived name.
 */
#include "entry_seeder.h"

#include <windows.h>

#include "device_entries_lock.h"
#include "win32/registry.h"

namespace rz::testing {
namespace {

const std::string kPrinters = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\";
const std::string kDrawers = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer\\";

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains `from` is
  // not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

bool SeedPrinterEntry(const std::string& deviceName, const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> values = {
      {"", "OPOS.POSPRINTER.SO.PX.RZ.1"},
      {"Service", "RZPOSPrinterSO.dll"},
      {"Version", "1.13.1"},
      {"Description", "Oberal Quenzel RZ 1 Station Thermal POSPrinter"},
      {"RecLineChars", "48"},
      {"RecLineCharsList", "48,57,72"},
      {"RecLineWidth", "576"},
      {"PrintLevel", "100"},
      {"PowerOnNotify", "1"},
      {"ErrorRecoveryMode", "1"},
      {"LogLevel", "-1"},
  };
  if (Contains(deviceName, "RZ240")) {
    values["PrintSpeed"] = "180";
    values["FuncPrintSpeedMAX"] = "220";
    values["FuncLanguageSpec"] = "D";
  }
  // The first match wins, in the order USB, SER, PAR; a name with none of them gets no Port unless
  // the overrides bring one.
  if (Contains(deviceName, "USB")) {
    values["Port"] = "USB";
    values["ResetTimeout"] = "5000";
  } else if (Contains(deviceName, "SER")) {
    values["Port"] = "COM1";
    values["Protocol"] = "115200,N,8,1,x";
  } else if (Contains(deviceName, "PAR")) {
    values["Port"] = "LPT1";
  }
  // Applied last, so an override replaces a default or adds a value; it cannot drop one.
  for (const auto& [name, value] : overrides) values[name] = value;
  harness::DeviceEntriesLock lock;
  bool written = win32::CreateKey(HKEY_LOCAL_MACHINE, kPrinters + deviceName);
  for (const auto& [name, value] : values) {
    // The write stands left of && so that one failure makes the result false without skipping the
    // values after it.
    written = win32::WriteStringValue(HKEY_LOCAL_MACHINE, kPrinters + deviceName, name, value) && written;
  }
  return written;
}

bool SeedDrawerEntry(const std::string& drawerName, const std::string& port) {
  harness::DeviceEntriesLock lock;
  return win32::WriteStringValue(HKEY_LOCAL_MACHINE, kDrawers + drawerName, "", "OPOS.CASHDRAWER.SO.PX.RZDSO.1") &&
         win32::WriteStringValue(HKEY_LOCAL_MACHINE, kDrawers + drawerName, "Port", port);
}

void RemoveEntries(const std::string& deviceName) {
  harness::DeviceEntriesLock lock;
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, kPrinters + deviceName);
  // "X234001PRT" gives the drawers "X234001DR1" and "X234001DR2"; a name without PRT is used
  // unchanged.
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, kDrawers + Replace(deviceName, "PRT", "DR1"));
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, kDrawers + Replace(deviceName, "PRT", "DR2"));
}

std::string UniqueDigits(std::size_t length) {
  static LONG counter = 0;
  // The 64-bit factor keeps the product from overflowing a DWORD, and the interlocked counter
  // gives concurrent callers different numbers.
  const unsigned long long number =
      GetCurrentProcessId() * 1000ull + static_cast<unsigned long long>(InterlockedIncrement(&counter));
  std::string digits = std::to_string(number);
  // Cutting keeps the end, where the counter is: process 1234 makes 1234001 on its first call,
  // which is "234001" at length 6 and "1111234001" at length 10.
  if (digits.size() > length) digits = digits.substr(digits.size() - length);
  return std::string(length - digits.size(), '1') + digits;
}

}  // namespace rz::testing
