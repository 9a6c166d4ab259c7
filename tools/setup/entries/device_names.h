#pragma once
// Models, interfaces and device names of the setup tool: one table for listing, LAN naming,
// the interface of a name and the installed-model scan.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::setup {

enum class Model : std::uint8_t { KM730, KM520, KM420, KM66D, QVLMT881, QVLMT882, RZ240, KM735, KM738 };
enum class Interface : std::uint8_t { Usb, Serial, Parallel, Lan };

inline constexpr int kModelCount = 9;
inline constexpr int kInterfaceCount = 4;

// Model number in the high four bits, interface number in the low four bits.
using DeviceCode = std::uint8_t;

constexpr DeviceCode MakeDeviceCode(Model model, Interface iface) {
  return static_cast<DeviceCode>(static_cast<int>(model) << 4 | static_cast<int>(iface));
}
// A code whose model or interface is unknown reads as KM-730 USB (code 0).
Model ModelOf(DeviceCode code);
Interface InterfaceOf(DeviceCode code);

// "KM730" .. "KM738": the model text of ordinary device names.
std::string_view ModelText(Model model);
// "KM-730", "RZ240", ...: the name shown to the user.
std::string_view DisplayName(Model model);

// The device-name prefix of a model and interface ("RZ240USB", "KM738LAN"); the KM-66D has
// names of its own on serial, parallel and LAN ("VI66RUZU", "ZI66VIZA", "VO66RUZA"). None for
// a pair that has no device entries: the RZ240 on parallel, the LAN-only models elsewhere.
std::optional<std::string> DevicePrefix(DeviceCode code);

// The name prefix of a LAN printer's entry: the LAN device prefix, "PRT_" (RZ240LANPRT_,
// VO66RUZAPRT_); KM730LANPRT_ for a code without one.
std::string LanNamePrefix(DeviceCode code);
// The display name that belongs to LanNamePrefix(code).
std::string_view LanDisplayName(DeviceCode code);

// The interface of an existing device name: the KM-66D names first, then "PAR", "SER", "USB",
// "LAN" in this order. None when the name holds none of them.
std::optional<Interface> InterfaceOfName(std::string_view name);
// The model of an existing device name, as the installed-model scan counts it; none for
// names of the LAN-only models and for unknown names.
std::optional<Model> ModelOfName(std::string_view name);
// Whether a name belongs to the KM-66D (any of its four prefixes).
bool IsKm66dName(std::string_view name);

// The LAN template entry's name for a LAN device name (RZ240LANPRT_1.2.3.4 -> RZ240LANPRT_DEF):
// none when the name is not a LAN name with an address part.
std::optional<std::string> LanTemplateName(std::string_view name);

// What the installed-model scan found: models and interfaces marked by the entries' names.
struct InstalledModels {
  std::array<bool, kModelCount> models{};
  std::array<bool, kInterfaceCount> interfaces{};

  bool Empty() const;
};
InstalledModels ScanInstalledModels(const std::vector<std::string>& names);

// The order in which the selection places its radios.
inline constexpr std::array<Model, 6> kModelPlacementOrder = {Model::KM730, Model::KM520, Model::KM420,
                                                              Model::RZ240, Model::KM738, Model::KM66D};
inline constexpr std::array<Interface, 4> kInterfacePlacementOrder = {Interface::Usb, Interface::Serial,
                                                                      Interface::Parallel, Interface::Lan};
std::vector<Model> PlacedModels(const InstalledModels& found);
std::vector<Interface> PlacedInterfaces(const InstalledModels& found);

// The device-name list of a prefix: the names that begin with it, in the given (registry)
// order, and the one selected: the last without "2PRT", else the first. Empty names are left
// out: they would name the POSPrinter key itself.
struct DeviceNameList {
  std::vector<std::string> names;
  int selected = -1;
};
DeviceNameList ListDeviceNames(const std::vector<std::string>& subkeys, std::string_view prefix);

// The drawer names of a printer name: every "PRT" replaced by "DR1" or "DR2".
std::string DrawerName(std::string_view printerName, int drawer);

}  // namespace rz::setup
