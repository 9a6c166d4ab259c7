/*
 * Translates between device codes, models, interfaces and the device names found under the
 * registry key. Codes are split into a model and an interface, from which prefixes for new names
 * are built; existing names are searched for the same texts to get model and interface back. The
 * scan feeds names through that search into two sets of marks, which the Placed functions turn
 * into ordered lists. The functions keep no state, and their name matching is case-sensitive.
 */
#include "device_names.h"

namespace rz::setup {
namespace {

// Indexed by the numeric value of Model, as are the display names below, so a new model needs its
// text at the same position in both.
constexpr std::array<std::string_view, kModelCount> kModelTexts = {
    "KM730", "KM520", "KM420", "KM66D", "QVLMT881", "QVLMT882", "RZ240", "KM735", "KM738"};
constexpr std::array<std::string_view, kModelCount> kDisplayNames = {
    "KM-730", "KM-520", "KM-420", "KM-66D", "QVLMT881", "QVLMT882", "RZ240", "KM-735", "KM-738"};
constexpr std::array<std::string_view, kInterfaceCount> kInterfaceTexts = {"USB", "SER", "PAR", "LAN"};
// The KM-66D's names, by interface.
constexpr std::array<std::string_view, kInterfaceCount> kKm66dPrefixes = {"KM66DUSB", "VI66RUZU", "ZI66VIZA",
                                                                          "VO66RUZA"};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool Offered(Model model, Interface iface) {
  switch (model) {
    case Model::QVLMT881:
    case Model::QVLMT882:
    case Model::KM735: return iface == Interface::Lan;
    case Model::RZ240: return iface != Interface::Parallel;
    default: return true;
  }
}

}  // namespace

// Both halves are checked here and in InterfaceOf, so a bad code falls back as a pair. 0x35 has a
// valid model 3 but interface 5, and reads as KM730 with USB rather than KM66D with USB.
Model ModelOf(DeviceCode code) {
  const int model = code >> 4;
  const int iface = code & 0x0F;
  if (model >= kModelCount || iface >= kInterfaceCount) return Model::KM730;
  return static_cast<Model>(model);
}

Interface InterfaceOf(DeviceCode code) {
  const int model = code >> 4;
  const int iface = code & 0x0F;
  if (model >= kModelCount || iface >= kInterfaceCount) return Interface::Usb;
  return static_cast<Interface>(iface);
}

std::string_view ModelText(Model model) { return kModelTexts[static_cast<int>(model)]; }
std::string_view DisplayName(Model model) { return kDisplayNames[static_cast<int>(model)]; }

std::optional<std::string> DevicePrefix(DeviceCode code) {
  const Model model = ModelOf(code);
  const Interface iface = InterfaceOf(code);
  if (!Offered(model, iface)) return std::nullopt;
  if (model == Model::KM66D) return std::string(kKm66dPrefixes[static_cast<int>(iface)]);
  return std::string(ModelText(model)) + std::string(kInterfaceTexts[static_cast<int>(iface)]);
}

// 0x63 is the RZ240 on LAN and gives "RZ240LANPRT_"; 0x60, the same model on USB, gives the KM730
// prefix. LanDisplayName makes the same interface test, which keeps the shown name and the prefix
// in step.
std::string LanNamePrefix(DeviceCode code) {
  const auto prefix = DevicePrefix(MakeDeviceCode(ModelOf(code), Interface::Lan));
  if (InterfaceOf(code) != Interface::Lan || !prefix) return "KM730LANPRT_";
  return *prefix + "PRT_";
}

std::string_view LanDisplayName(DeviceCode code) {
  if (InterfaceOf(code) != Interface::Lan) return DisplayName(Model::KM730);
  return DisplayName(ModelOf(code));
}

std::optional<Interface> InterfaceOfName(std::string_view name) {
  for (int i = 0; i < kInterfaceCount; ++i) {
    if (Contains(name, kKm66dPrefixes[i])) return static_cast<Interface>(i);
  }
  // The text may stand anywhere in the name, so the order decides when two occur:
  // "KM730USBPRT_LAN" is USB.
  for (Interface iface : {Interface::Parallel, Interface::Serial, Interface::Usb, Interface::Lan}) {
    if (Contains(name, kInterfaceTexts[static_cast<int>(iface)])) return iface;
  }
  return std::nullopt;
}

bool IsKm66dName(std::string_view name) {
  if (Contains(name, "KM66D")) return true;
  for (std::string_view prefix : kKm66dPrefixes) {
    if (Contains(name, prefix)) return true;
  }
  return false;
}

std::optional<Model> ModelOfName(std::string_view name) {
  // Tested first so that this text rules a name out even if another model's text also occurs in
  // it. The QVLMT models need no such test; they are simply not in the list below.
  if (Contains(name, "KM735")) return std::nullopt;
  if (IsKm66dName(name)) return Model::KM66D;
  for (Model model : {Model::KM730, Model::KM738, Model::KM520, Model::KM420, Model::RZ240}) {
    if (Contains(name, ModelText(model))) return model;
  }
  return std::nullopt;
}

std::optional<std::string> LanTemplateName(std::string_view name) {
  if (!Contains(name, "LAN") && !Contains(name, kKm66dPrefixes[3])) return std::nullopt;
  // A template name yields none, so a template is not given a template of its own.
  if (Contains(name, "_DEF")) return std::nullopt;
  // The cut is at the first underscore, so whatever follows it is dropped: "VO66RUZAPRT_1_2"
  // becomes "VO66RUZAPRT_DEF".
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  return std::string(name.substr(0, underscore)) + "_DEF";
}

bool InstalledModels::Empty() const {
  for (bool marked : models) {
    if (marked) return false;
  }
  return true;
}

InstalledModels ScanInstalledModels(const std::vector<std::string>& names) {
  InstalledModels found;
  for (const std::string& name : names) {
    const auto model = ModelOfName(name);
    // A name without a counted model marks no interface either. Models and interfaces are marked
    // separately, so the result does not tell which model was found on which interface.
    if (!model) continue;
    found.models[static_cast<int>(*model)] = true;
    if (const auto iface = InterfaceOfName(name)) found.interfaces[static_cast<int>(*iface)] = true;
  }
  return found;
}

std::vector<Model> PlacedModels(const InstalledModels& found) {
  std::vector<Model> placed;
  for (Model model : kModelPlacementOrder) {
    if (found.models[static_cast<int>(model)]) placed.push_back(model);
  }
  return placed;
}

std::vector<Interface> PlacedInterfaces(const InstalledModels& found) {
  std::vector<Interface> placed;
  for (Interface iface : kInterfacePlacementOrder) {
    if (found.interfaces[static_cast<int>(iface)]) placed.push_back(iface);
  }
  return placed;
}

DeviceNameList ListDeviceNames(const std::vector<std::string>& subkeys, std::string_view prefix) {
  DeviceNameList list;
  // An empty prefix would match every name, so it gives an empty list with `selected` at -1.
  if (prefix.empty()) return list;
  for (const std::string& name : subkeys) {
    if (name.empty() || name.compare(0, prefix.size(), prefix) != 0) continue;
    list.names.push_back(name);
    // The index counts within the filtered list, not within `subkeys`. For "KM730USBPRT" followed
    // by "KM730USB2PRT" it stays 0.
    if (!Contains(name, "2PRT")) list.selected = static_cast<int>(list.names.size()) - 1;
  }
  if (list.selected < 0 && !list.names.empty()) list.selected = 0;
  return list;
}

std::string DrawerName(std::string_view printerName, int drawer) {
  const std::string replacement = drawer == 1 ? "DR1" : "DR2";
  std::string name(printerName);
  // The search resumes behind the replacement, which is as long as "PRT", so later positions do
  // not shift. Any drawer number other than 1 gives "DR2".
  for (std::size_t at = name.find("PRT"); at != std::string::npos; at = name.find("PRT", at + 3)) {
    name.replace(at, 3, replacement);
  }
  return name;
}

}  // namespace rz::setup
