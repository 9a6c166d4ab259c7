#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rz::opos {

// Firmware versions: six-digit numbers in firmware file names and in the printer's
// fixed-read answer.

// The last part of a path (after the last backslash or slash).
std::string_view LastPathPart(std::string_view path);
// The first run of six digits in `text` (a longer run gives its first six); empty when none.
std::string FirstSixDigitRun(std::string_view text);
// The version in a file name: the first six-digit run of its last path part.
std::string FileFirmwareVersion(std::string_view fileName);
// The version in the fixed-read answer: the first six-digit run after the "(" that follows
// "Firmware Version" (after "Firmware Version" itself when no "(" follows); empty when the
// answer holds no "Firmware Version" or no such run.
std::string DeviceFirmwareVersion(std::string_view answer);

// CompareFirmwareVersion results.
inline constexpr long kFirmwareOlder = 1;
inline constexpr long kFirmwareSame = 2;
inline constexpr long kFirmwareNewer = 3;
inline constexpr long kFirmwareUnknown = 5;
// The file's version against the printer's: unknown when the first four digits differ, else
// the last two decide. Nullopt when either is not exactly six digits.
std::optional<long> CompareFirmwareVersions(std::string_view fileVersion, std::string_view deviceVersion);

// The firmware file extension of a device: ".hx1" when its name holds "RZ240", else ".hx5".
std::string_view FirmwareExtension(std::string_view deviceName);
// Whether the file name's last path part ends in the device's extension (exact case).
bool HasFirmwareExtension(std::string_view fileName, std::string_view deviceName);

}  // namespace rz::opos
