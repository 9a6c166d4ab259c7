/*
 * Turns device names, USB device paths and port names into one another by plain text work, without
 * touching a device. A device name gives a model number and that a vendor and product text, by
 * which UsbInstanceText picks the model's paths and cuts out their instance text. UsbInstanceTexts
 * collects these for the listing, while FindUsbPath goes back from a port name to the path to
 * open. Both cut through the same function, so a listed printer and an opened one are recognised
 * alike.
 */
#include "opos/link/usb_printer_match.h"

#include "opos/link/decimal_text.h"

namespace rz::opos {

std::string_view UsbVendorProductText(std::string_view deviceName) {
  return UsbVendorProductTextOfModel(UsbModelNumber(deviceName));
}

// The text may stand anywhere in the name: "RZ240USB07PRT" gives 3. KM66DUSB is looked for first
// and wins if both occur.
std::uint32_t UsbModelNumber(std::string_view deviceName) {
  if (deviceName.find("KM66DUSB") != std::string_view::npos) return 2;
  if (deviceName.find("RZ240USB") != std::string_view::npos) return 3;
  return 1;
}

std::string_view UsbVendorProductTextOfModel(std::uint32_t modelNumber) {
  switch (modelNumber) {
    case 2:
      return "vid_3e51&pid_4c71";
    case 3:
      return "vid_2b9d&pid_7a08";
    default:
      return "vid_3e51&pid_8d6b";
  }
}

std::optional<std::string> UsbInstanceText(std::string_view devicePath, std::string_view vendorProduct) {
  const std::size_t at = devicePath.find(vendorProduct);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t hash = devicePath.find('#', at + vendorProduct.size());
  if (hash == std::string_view::npos) return std::nullopt;
  std::string_view rest = devicePath.substr(hash + 1);
  // "AB12345678#{...}" becomes "AB12345678" and then "AB123456". Without a second "#" the find
  // gives npos and the whole rest is taken before the cut to 8.
  rest = rest.substr(0, rest.find('#')).substr(0, 8);
  if (rest.empty() || !IsUsableSerialNumber(rest)) return std::nullopt;
  return std::string(rest);
}

// An empty text passes, which is why UsbInstanceText tests for it separately. Bytes above 0x7E are
// refused whether char is signed or not.
bool IsUsableSerialNumber(std::string_view serialNumber) {
  if (serialNumber.size() > kLongestSerialNumber) return false;
  for (const char c : serialNumber) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The digit test keeps signs and blanks away from ParseDecimal, and eight digits, at most
// 99999999, fit the result. "00000000" gives 0 just as "AB12" does.
std::int32_t InstanceNumber(std::string_view instanceText) {
  if (instanceText.empty() || instanceText.front() < '0' || instanceText.front() > '9') return 0;
  return ParseDecimal(instanceText.substr(0, 8));
}

std::string PortInstanceText(std::string_view portName) {
  return portName.size() > 3 ? std::string(portName.substr(3)) : std::string();
}

std::string UsbPortName(std::string_view instanceText) { return "USB" + std::string(instanceText); }

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool SameUsbInstance(std::string_view instanceText, std::string_view portInstance) {
  // Path texts are cut to 8 characters, so the port's must be too: "AB12345678" from a port then
  // still matches "AB123456" from its path.
  const std::string_view cut = portInstance.substr(0, 8);
  if (AllDigits(instanceText) && AllDigits(cut)) return InstanceNumber(instanceText) == InstanceNumber(cut);
  return instanceText == cut;
}

std::optional<std::string> FindUsbPath(const std::vector<std::string>& devicePaths, std::string_view vendorProduct,
                                       std::string_view portName) {
  const std::string portInstance = PortInstanceText(portName);
  for (const std::string& path : devicePaths) {
    const auto instance = UsbInstanceText(path, vendorProduct);
    if (instance && SameUsbInstance(*instance, portInstance)) return path;
  }
  return std::nullopt;
}

std::vector<std::string> UsbInstanceTexts(const std::vector<std::string>& devicePaths,
                                          std::string_view vendorProduct) {
  std::vector<std::string> texts;
  for (const std::string& path : devicePaths) {
    if (auto instance = UsbInstanceText(path, vendorProduct)) texts.push_back(std::move(*instance));
  }
  return texts;
}

}  // namespace rz::opos
