#pragma once
#include <cstdint>
#include <string_view>

namespace rz::opos {

// The interface that serves a device. Exactly one is in force for a device.
enum class PortInterface { Parallel, Serial, Usb, Lan };

// The interface named in a device name such as "RZ240USBPRT", by the model-and-interface
// texts it contains (serial texts first, then parallel, USB, LAN); serial when none matches.
PortInterface InterfaceFromDeviceName(std::string_view deviceName);

// Whether the device name belongs to the KM-66D family ("VI66RUZU", "ZI66VIZA",
// "VO66RUZA" or "KM66DUSB" anywhere in it).
bool IsKm66dDevice(std::string_view deviceName);

// The model family whose status bits a device name selects.
enum class DeviceFamily { Km66d, Rz240, Other };

// KM-66D family first; then the RZ240 ("RZ240SER", "RZ240LAN" or "RZ240USB"); else other.
DeviceFamily DeviceFamilyOf(std::string_view deviceName);

// CapRecMarkFeed of a device: 15 for the KM-66D family, else 0.
std::int32_t ModelFeatureFlags(std::string_view deviceName);

}  // namespace rz::opos
