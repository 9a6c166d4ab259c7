#pragma once
// What the settings model reads from its surroundings: the driver INI section, the resource
// texts, the user's locale and the printer's data store. The driver plugs in the Win32 forms;
// tests plug in tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::driver {

// The [DefaultSetting] section of the driver INI file.
class IniSection {
 public:
  virtual ~IniSection() = default;
  // The value as stored, or none when the key is missing.
  virtual std::optional<std::string> Text(std::string_view key) const = 0;
};

// The texts of the driver's resource library.
class StringLoader {
 public:
  virtual ~StringLoader() = default;
  // The text with this id, or none when the library has no such text.
  virtual std::optional<std::u16string> Load(uint16_t id) const = 0;
};

struct UserLocale {
  bool japanese = false;  // primary language of the user's default language is 0x11
  int countryCode = 1;    // LOCALE_ICOUNTRY
};

// The printer's registry data (GetPrinterData / SetPrinterData).
class PrinterDataStore {
 public:
  virtual ~PrinterDataStore() = default;
  virtual std::optional<uint32_t> ReadDword(std::string_view name) const = 0;
  // Exactly `size` bytes, or none.
  virtual std::optional<std::vector<uint8_t>> ReadBinary(std::string_view name,
                                                         uint32_t size) const = 0;
  virtual bool WriteDword(std::string_view name, uint32_t value) = 0;
  virtual bool WriteBinary(std::string_view name, const void* data, uint32_t size) = 0;
};

// Values are read through a 32-character buffer: longer ones are cut to 31 characters.
std::optional<std::string> IniText(const IniSection& ini, std::string_view key);
// GetPrivateProfileInt rules: optional sign and leading digits; missing key gives the default.
int IniInt(const IniSection& ini, std::string_view key, int defaultValue);

}  // namespace rz::driver
