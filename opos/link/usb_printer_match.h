#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::opos {

// How a USB printer of a model is recognised among the USB printer-class device paths, and
// how the port name "USB" + instance text names one of them.

// The vendor and product text of the device name's model: "vid_2b9d&pid_7a08" for RZ240USB,
// "vid_3e51&pid_4c71" for KM66DUSB, "vid_3e51&pid_8d6b" for all others.
std::string_view UsbVendorProductText(std::string_view deviceName);

// The model number handed to the shared-port open: 3 RZ240USB, 2 KM66DUSB, else 1.
std::uint32_t UsbModelNumber(std::string_view deviceName);

// The vendor and product text of a model number (the inverse of the two above).
std::string_view UsbVendorProductTextOfModel(std::uint32_t modelNumber);

// The instance text of a device path: the text after the first "#" that follows the vendor
// and product text, up to the next "#", at most 8 characters. Nullopt when the path does not
// hold the vendor and product text (case-sensitive) or the instance text is empty.
std::optional<std::string> UsbInstanceText(std::string_view devicePath, std::string_view vendorProduct);

// The longest printer serial number: the drawer's 32-byte port name holds "USB", the number
// and its end.
inline constexpr std::size_t kLongestSerialNumber = 28;

// Whether a printer's serial number can name a port and a registry value: printable ASCII,
// at most kLongestSerialNumber characters.
bool IsUsableSerialNumber(std::string_view serialNumber);

// The leading decimal value of a text (0 when it has no leading digits).
std::int32_t InstanceNumber(std::string_view instanceText);

// The instance text that a USB port name carries: the name from its fourth character on.
std::string PortInstanceText(std::string_view portName);

// The port name of an instance text: "USB" + the text.
std::string UsbPortName(std::string_view instanceText);

// Whether a path's instance text names the printer of a port's instance text: two all-digit
// texts are compared by value ("2" and "00000002"), any other text as it stands, so that
// serial numbers that share leading digits ("123AB", "123CD") or start with a letter are
// told apart.
bool SameUsbInstance(std::string_view instanceText, std::string_view portInstance);

// The first path of the model whose instance text names the port's printer.
std::optional<std::string> FindUsbPath(const std::vector<std::string>& devicePaths, std::string_view vendorProduct,
                                       std::string_view portName);

// The instance texts of all paths of the model, in order.
std::vector<std::string> UsbInstanceTexts(const std::vector<std::string>& devicePaths,
                                          std::string_view vendorProduct);

}  // namespace rz::opos
