/*
 * Loads and saves a driver's custom paper list, in a file or in a registry value depending on the
 * Windows version. LoadCustomPapers and SaveCustomPapers choose the store through UsesPaperFile
 * and leave the byte format to the parser and serializer. When the file cannot be read, loading
 * first carries an existing registry value over with MigrateCustomPapers and then tries the file
 * again. The read functions return no value on failure, which is distinct from an empty file.
 */
#include "custom_paper_files.h"

#include <aclapi.h>
#include <shlobj.h>
#include <winspool.h>

#include "custom_paper_store.h"
#include "everyone_descriptor.h"
#include "win32/unique_handle.h"

namespace rz::ui::win32 {
namespace {

// Returned by reference so that SetPaperFileTest can assign to it. An empty function means that
// the Windows version decides.
std::function<bool()>& PaperFileTest() {
  static std::function<bool()> test;
  return test;
}

bool VersionUsesPaperFile() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // If the version cannot be had, the file is assumed. A process without a compatibility manifest
  // may be told 6.2 on later systems, which still gives the right answer here.
  if (!GetVersionExW(&version)) return true;
#pragma GCC diagnostic pop
  // 6.0 gives false; 6.1 and 10.0 give true.
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1);
}

bool WriteWhole(HANDLE file, const std::vector<uint8_t>& data) {
  DWORD written = 0;
  // Empty data succeeds without a call, and a write of fewer bytes than asked counts as failure.
  return data.empty() || (WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                                    nullptr) &&
                          written == data.size());
}

std::wstring DriverNameOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
  // The first call only asks for the size; a result too small for the structure means it failed,
  // and the name stays empty.
  if (needed < sizeof(DRIVER_INFO_1W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_1W*>(buffer.data());
  return info->pName ? info->pName : L"";
}

}  // namespace

bool UsesPaperFile() {
  return PaperFileTest() ? PaperFileTest()() : VersionUsesPaperFile();
}

void SetPaperFileTest(std::function<bool()> test) { PaperFileTest() = std::move(test); }

std::wstring PaperFilePath(const std::wstring& driverName) {
  wchar_t folder[MAX_PATH] = {};
  // An empty path signals failure, and ReadPaperFile and WritePaperFile test for it before opening
  // anything.
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) return {};
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + driverName + L".FCP";
}

std::wstring DriverDataKey(const std::wstring& driverName) {
  return L"Software\\" + driverName + L"\\PrinterDriverData";
}

std::optional<std::vector<uint8_t>> ReadPaperFile(const std::wstring& driverName) {
  const std::wstring path = PaperFilePath(driverName);
  if (path.empty()) return std::nullopt;
  rz::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return std::nullopt;
  LARGE_INTEGER size{};
  // The limit of 16 MiB bounds the allocation and keeps the size within the DWORD that ReadFile
  // takes.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > 0x1000000) {
    return std::nullopt;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!data.empty() && (!ReadFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &read,
                                  nullptr) || read != data.size())) {
    return std::nullopt;
  }
  // An empty file gives an empty vector, not nullopt, so LoadCustomPapers takes it as a list that
  // exists and does not migrate.
  return data;
}

bool WritePaperFile(const std::vector<uint8_t>& data, const std::wstring& driverName) {
  const std::wstring path = PaperFilePath(driverName);
  if (path.empty()) return false;
  EveryoneDescriptor descriptor;
  if (!descriptor.Get()) return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.Get(), FALSE};
  // Being in the same folder, the new file can replace the old one by a rename. A leftover from an
  // earlier attempt is overwritten.
  const std::wstring temporary = path + L".new";
  {
    rz::win32::UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                             &attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                             nullptr));
    if (!file.IsValid()) return false;
    // Flushed before the rename, so that the old list is not given up for data still waiting in
    // the cache.
    if (!WriteWhole(file.Get(), data) || !FlushFileBuffers(file.Get())) {
      file.Reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadPaperValue(const std::wstring& driverName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, DriverDataKey(driverName).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0, size = 0;
  std::optional<std::vector<uint8_t>> result;
  // A missing value and one of zero length both end as nullopt, unlike an empty file.
  if (RegQueryValueExW(key, L"CustomPaper", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      size > 0) {
    std::vector<uint8_t> data(size);
    if (RegQueryValueExW(key, L"CustomPaper", nullptr, &type, data.data(), &size) ==
        ERROR_SUCCESS) {
      // The second query reports the bytes it really delivered, which can be fewer than the first
      // one announced.
      data.resize(size);
      result = std::move(data);
    }
  }
  RegCloseKey(key);
  return result;
}

bool WritePaperValue(const std::wstring& driverName, const std::vector<uint8_t>& data) {
  HKEY key = nullptr;
  const std::wstring path = DriverDataKey(driverName);
  // The key is created only when it cannot be opened.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExW(key, L"CustomPaper", 0, REG_BINARY,
                                     data.empty() ? nullptr : data.data(),
                                     static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// The list is cleared first, so each return of 0 leaves it empty and no earlier papers linger.
int LoadCustomPapers(HANDLE printer, const std::wstring& driverName, CustomPaperList& list) {
  list.clear();
  std::optional<std::vector<uint8_t>> data;
  bool fromRegistry = false;
  if (UsesPaperFile()) {
    data = ReadPaperFile(driverName);
    if (!data) {
      const int migrated = MigrateCustomPapers(printer);
      // A 1 from the migration can also mean there was nothing to carry over, so only the second
      // read tells whether a file now exists.
      if (migrated != 1) return migrated;
      data = ReadPaperFile(driverName);
      if (!data) return 0;
    }
  } else {
    data = ReadPaperValue(driverName);
    fromRegistry = true;
    if (!data || data->empty()) return 0;
  }
  // The parser is told where the bytes came from; a list just migrated counts as coming from the
  // file.
  list = ParseCustomPapers(*data, fromRegistry);
  return 1;
}

int SaveCustomPapers(HANDLE, const std::wstring& driverName, const CustomPaperList& list) {
  const std::vector<uint8_t> data = SerializeCustomPapers(list);
  const bool ok = UsesPaperFile() ? WritePaperFile(data, driverName)
                                  : WritePaperValue(driverName, data);
  return ok ? 1 : 0;
}

// The registry value is left in place. Once the file can be read, LoadCustomPapers no longer comes
// here, so the old value does not overwrite later changes.
int MigrateCustomPapers(HANDLE printer) {
  const std::wstring driverName = DriverNameOf(printer);
  // An unknown driver name or an absent value is nothing to migrate and counts as success.
  if (driverName.empty()) return 1;
  const auto data = ReadPaperValue(driverName);
  if (!data || data->empty()) return 1;
  // Data in the older layout is converted before it is stored; other data is copied byte for byte.
  const std::vector<uint8_t> stored =
      IsOlderPaperData(*data) ? ConvertOlderPaperData(*data) : *data;
  const bool ok = UsesPaperFile() ? WritePaperFile(stored, driverName)
                                  : WritePaperValue(driverName, stored);
  return ok ? 1 : 0;
}

}  // namespace rz::ui::win32
