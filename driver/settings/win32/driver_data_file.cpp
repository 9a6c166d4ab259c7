/*
 * Turns a data file path, or an open printer, into loaded DriverData. A printer is first resolved
 * to its driver's file paths; the data file is then copied into memory, the resource library
 * opened beside it, and both handed to DriverData::Load. Each failing step returns null and leaves
 * its reason in `error` if the caller gave one. Data acquired from a printer is loaded and
 * released under one shared lock.
 */
#include "driver_data_file.h"

#include <winspool.h>

#include <vector>

#include "driver_file_names.h"
#include "resource_strings.h"
#include "win32/critical_section.h"
#include "win32/unique_handle.h"

namespace rz::driver::win32 {
namespace {

// Far above any real data file; a larger file is not read into memory.
constexpr ULONGLONG kLargestDataFile = 16ull << 20;

// Built on the first call, so it does not depend on the order in which globals are initialised.
rz::win32::CriticalSection& DriverDataLock() {
  static rz::win32::CriticalSection lock;
  return lock;
}

// Records why a step failed.
std::nullptr_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  // A null pointer constant converts to either unique_ptr type returned here, so one helper serves
  // all the loaders.
  return nullptr;
}

// The whole file through a read-only mapping, or null.
std::unique_ptr<std::vector<uint8_t>> ReadWholeFile(const std::wstring& path, std::string* error) {
  rz::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return Fail(error, "data file cannot be opened");
  LARGE_INTEGER size{};
  // An empty file has to stop here because Windows cannot map one. Exactly 16,777,216 bytes still
  // pass.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
      static_cast<ULONGLONG>(size.QuadPart) > kLargestDataFile) {
    return Fail(error, "data file size");
  }
  rz::win32::UniqueHandle mapping(
      CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.IsValid()) return Fail(error, "data file cannot be mapped");
  const void* view = MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0);
  if (!view) return Fail(error, "data file cannot be mapped");
  const auto* bytes = static_cast<const uint8_t*>(view);
  // Copied so that the bytes outlive the view, which is unmapped before returning.
  auto copy = std::make_unique<std::vector<uint8_t>>(bytes, bytes + size.QuadPart);
  UnmapViewOfFile(view);
  return copy;
}

}  // namespace

std::unique_ptr<DriverData> LoadDriverData(const std::wstring& dataFile,
                                           const std::wstring& driverFile, std::string* error) {
  auto bytes = ReadWholeFile(dataFile, error);
  if (!bytes) return nullptr;
  auto names = ResourceStrings::Open(ResourceLibraryPath(dataFile, driverFile));
  if (!names) return Fail(error, "resource library missing");
  return DriverData::Load(std::move(*bytes), *names, error);
}

std::unique_ptr<DriverData> AcquireDriverData(HANDLE printer, std::string* error) {
  if (!printer) return Fail(error, "no printer");
  DWORD needed = 0;
  // This call is meant to fail and just report the size; `needed` stays 0 if there is nothing to
  // report, which the next check catches.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return Fail(error, "no driver information");
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) {
    return Fail(error, "no driver information");
  }
  // The path pointers in `info` point into `buffer`, which must therefore live until the load
  // call.
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (!info->pDataFile || !info->pDriverPath) return Fail(error, "no driver files");
  rz::win32::Lock lock(DriverDataLock());
  return LoadDriverData(info->pDataFile, info->pDriverPath, error);
}

void ReleaseDriverData(std::unique_ptr<DriverData> data) {
  rz::win32::Lock lock(DriverDataLock());
  // Freed explicitly while the lock is held; a parameter can outlive the function's locals.
  data.reset();
}

}  // namespace rz::driver::win32
