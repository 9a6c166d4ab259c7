#pragma once
#include <string>
#include <string_view>

namespace rz::opos {

// Key paths of the per-user device record (under HKEY_CURRENT_USER).

// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

// The CashDrawer key path of a printer's drawer 1 or 2: "POSPrinter" becomes "CashDrawer",
// "PRT" becomes "DR1" (then "DR1" becomes "DR2" for drawer 2).
std::string DrawerKeyPath(std::string_view printerKeyPath, int drawer);

// The key path of the paired printer: KM730USBPRT and KM730USB2PRT swap; any other path is
// its own pair.
std::string PairedKeyPath(std::string_view keyPath);

}  // namespace rz::opos
