#pragma once
// Plays the installation medium's OPOS setup program: creates the POSPrinter and CashDrawer
// device entries of USB, serial and parallel printers as it leaves them, and removes them.
#include <map>
#include <string>

namespace rz::testing {

// The entry of `deviceName` with the medium's values for its interface and `overrides`.
bool SeedPrinterEntry(const std::string& deviceName, const std::map<std::string, std::string>& overrides = {});
// A CashDrawer entry of `drawerName` with its ProgID and Port.
bool SeedDrawerEntry(const std::string& drawerName, const std::string& port);
// Removes the printer entry and both of its drawer entries.
void RemoveEntries(const std::string& deviceName);
// A process-unique text of digits for device names and serial numbers (`length` digits).
std::string UniqueDigits(std::size_t length);

}  // namespace rz::testing
