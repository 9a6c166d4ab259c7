/*
 * Maps the typed reads and writes of the store onto two private helpers that call the printer data
 * API with the name widened to UTF-16. A read succeeds only on an exact match of type and size, so
 * callers never get a partial value.
 */
#include "printer_registry_data.h"

#include <winspool.h>

#include "win32/text.h"

namespace rz::driver::win32 {

bool PrinterRegistryData::Read(std::string_view name, DWORD type, void* data, DWORD size) const {
  if (!printer_) return false;
  // A named, writable copy, because the API takes the name as a non-const pointer.
  std::wstring wideName = rz::win32::AnsiToUtf16(name);
  DWORD storedType = 0, needed = 0;
  const DWORD result = GetPrinterDataW(printer_, wideName.data(), &storedType,
                                       static_cast<BYTE*>(data), size, &needed);
  // A longer value already fails in the call; comparing `needed` also turns away a shorter one.
  return result == ERROR_SUCCESS && storedType == type && needed == size;
}

bool PrinterRegistryData::Write(std::string_view name, DWORD type, const void* data, DWORD size) {
  // Null data is accepted with size 0, which writes an empty value.
  if (!printer_ || (!data && size)) return false;
  std::wstring wideName = rz::win32::AnsiToUtf16(name);
  return SetPrinterDataW(printer_, wideName.data(), type,
                         static_cast<BYTE*>(const_cast<void*>(data)), size) == ERROR_SUCCESS;
}

std::optional<uint32_t> PrinterRegistryData::ReadDword(std::string_view name) const {
  uint32_t value = 0;
  if (!Read(name, REG_DWORD, &value, sizeof(value))) return std::nullopt;
  return value;
}

std::optional<std::vector<uint8_t>> PrinterRegistryData::ReadBinary(std::string_view name,
                                                                    uint32_t size) const {
  std::vector<uint8_t> bytes(size);
  if (!Read(name, REG_BINARY, bytes.data(), size)) return std::nullopt;
  return bytes;
}

bool PrinterRegistryData::WriteDword(std::string_view name, uint32_t value) {
  return Write(name, REG_DWORD, &value, sizeof(value));
}

bool PrinterRegistryData::WriteBinary(std::string_view name, const void* data, uint32_t size) {
  return Write(name, REG_BINARY, data, size);
}

}  // namespace rz::driver::win32
