#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz::standin {

// The device path to open for a port name from the shared view: "COMn" and "LPTn" (n from 1
// to 255) give "\\.\COMn" and "\\.\LPTn"; "USB" + instance text gives the listed USB printer
// path of the model whose instance text names it. Any other name is refused: the view is
// writable by every process, so nothing written there is opened as it stands.
std::optional<std::string> DevicePathForPort(const std::string& portName, std::uint32_t modelNumber,
                                             const std::vector<std::string>& usbPaths);

}  // namespace rz::standin
