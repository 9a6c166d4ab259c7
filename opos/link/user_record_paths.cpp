/*
 * Derives registry key paths from one another by plain, case-sensitive text substitution. Nothing
 * here opens the registry, and a path without the expected markers comes back unchanged.
 */
#include "opos/link/user_record_paths.h"

namespace rz::opos {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that itself contains `from`
  // cannot loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string DrawerKeyPath(std::string_view printerKeyPath, int drawer) {
  std::string path = ReplaceAll(ReplaceAll(std::string(printerKeyPath), "POSPrinter", "CashDrawer"), "PRT", "DR1");
  return drawer == 1 ? path : ReplaceAll(path, "DR1", "DR2");
}

std::string PairedKeyPath(std::string_view keyPath) {
  const std::string path(keyPath);
  if (path.find("KM730USB2PRT") != std::string::npos) return ReplaceAll(path, "KM730USB2PRT", "KM730USBPRT");
  if (path.find("KM730USBPRT") != std::string::npos) return ReplaceAll(path, "KM730USBPRT", "KM730USB2PRT");
  return path;
}

}  // namespace rz::opos
