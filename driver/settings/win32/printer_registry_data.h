#pragma once
// The printer's registry data through GetPrinterDataW / SetPrinterDataW on an open printer.
#include <windows.h>

#include "settings_sources.h"

namespace rz::driver::win32 {

class PrinterRegistryData : public PrinterDataStore {
 public:
  // `printer` stays the caller's; a null handle reads nothing and writes nothing.
  explicit PrinterRegistryData(HANDLE printer) : printer_(printer) {}

  // REG_DWORD values of exactly 4 bytes only.
  std::optional<uint32_t> ReadDword(std::string_view name) const override;
  // REG_BINARY values of exactly `size` bytes only.
  std::optional<std::vector<uint8_t>> ReadBinary(std::string_view name,
                                                 uint32_t size) const override;
  bool WriteDword(std::string_view name, uint32_t value) override;
  bool WriteBinary(std::string_view name, const void* data, uint32_t size) override;

 private:
  bool Read(std::string_view name, DWORD type, void* data, DWORD size) const;
  bool Write(std::string_view name, DWORD type, const void* data, DWORD size);
  HANDLE printer_;
};

}  // namespace rz::driver::win32
