/*
 * Extracts six-digit firmware versions from file names and printer answers, and ranks one against
 * the other. Both extractors end in FirstSixDigitRun, which gives either six digits or an empty
 * text, and CompareFirmwareVersions turns an empty one into nullopt. The extension check is
 * separate and depends on the device name alone.
 */
#include "opos/service/firmware_version.h"

namespace rz::opos {
namespace {

constexpr std::size_t kVersionDigits = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsVersion(std::string_view text) {
  if (text.size() != kVersionDigits) return false;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int TwoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

}  // namespace

std::string_view LastPathPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FirstSixDigitRun(std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    run = IsDigit(text[i]) ? run + 1 : 0;
    // In "AB1234567" the run reaches six at index 7, so the text starts at 7 + 1 - 6 = 2 and gives
    // "123456".
    if (run == kVersionDigits) return std::string(text.substr(i + 1 - kVersionDigits, kVersionDigits));
  }
  return {};
}

std::string FileFirmwareVersion(std::string_view fileName) { return FirstSixDigitRun(LastPathPart(fileName)); }

std::string DeviceFirmwareVersion(std::string_view answer) {
  const std::size_t label = answer.find("Firmware Version");
  if (label == std::string_view::npos) return {};
  const std::size_t paren = answer.find('(', label);
  return FirstSixDigitRun(answer.substr(paren == std::string_view::npos ? label : paren));
}

std::optional<long> CompareFirmwareVersions(std::string_view fileVersion, std::string_view deviceVersion) {
  if (!IsVersion(fileVersion) || !IsVersion(deviceVersion)) return std::nullopt;
  // "240105" against "240103" shares "2401" and is newer because 5 > 3; against "250103" the
  // result is unknown, not older.
  if (fileVersion.substr(0, 4) != deviceVersion.substr(0, 4)) return kFirmwareUnknown;
  const int file = TwoDigits(fileVersion.substr(4));
  const int device = TwoDigits(deviceVersion.substr(4));
  if (file > device) return kFirmwareNewer;
  return file == device ? kFirmwareSame : kFirmwareOlder;
}

std::string_view FirmwareExtension(std::string_view deviceName) {
  return deviceName.find("RZ240") != std::string_view::npos ? ".hx1" : ".hx5";
}

bool HasFirmwareExtension(std::string_view fileName, std::string_view deviceName) {
  const std::string_view name = LastPathPart(fileName);
  // Searching only the last path part keeps a dot in a folder name from counting as the extension.
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && name.substr(dot) == FirmwareExtension(deviceName);
}

}  // namespace rz::opos
