/*
 * Turns a picture file into the bytes that define a logo in the printer, either with the program's
 * own builder or through an external converter library. Both ways read the whole file into memory
 * first, then leave command and size in the LogoEntry; QueryOwnDefineSize stops at the size. Zero
 * means success and other results are error codes. The converter way works only after
 * ConversionLibrary::Load has succeeded.
 */
#include "nv_conversion.h"

#include <new>
#include <vector>

namespace rz::utility {
namespace {

// Files beyond this cannot be taken into memory whole.
constexpr LONGLONG kMaxPictureFileBytes = 256ll << 20;

// The whole file, opened for reading shared with nobody; 0, -50 or -52. `spare` zero bytes
// follow the data.
int ReadPictureFile(const std::wstring& path, std::vector<uint8_t>& bytes, size_t spare = 0) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kPictureCannotOpen;
  int result = 0;
  LARGE_INTEGER size{};
  // The limit also keeps the size within the DWORD that ReadFile takes.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxPictureFileBytes) {
    result = kPictureNoMemory;
  } else {
    try {
      bytes.assign(static_cast<size_t>(size.QuadPart) + spare, 0);
      DWORD read = 0;
      // An empty file skips the read and succeeds with only the spare bytes; a read shorter than
      // the size is a failure.
      if (size.QuadPart > 0 &&
          (!ReadFile(file, bytes.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) || read != size.QuadPart)) {
        result = kPictureNoMemory;
      }
      bytes.resize(static_cast<size_t>(size.QuadPart) + spare);
    } catch (const std::bad_alloc&) {
      result = kPictureNoMemory;
    }
  }
  // Allocation failures are caught above, so the handle is closed on every path after a successful
  // open.
  CloseHandle(file);
  return result;
}

std::wstring WidePath(const std::u16string& path) { return std::wstring(path.begin(), path.end()); }

}  // namespace

ConversionLibrary::~ConversionLibrary() {
  if (module_) FreeLibrary(module_);
}

bool ConversionLibrary::Load(const std::wstring& folder) {
  HMODULE module = LoadLibraryExW((folder + L"\\qzgsiconv.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  const char* names[] = {"BmpFileToRegistCommand", "BmpFileToPrintCommand", "BmpMemoryToRegistCommand",
                         "BmpMemoryToPrintCommand", "DeleteBmpCommand"};
  // All five names must be present, though only entries 2 and 4 are used below, so their order in
  // the array matters.
  for (const char* name : names) {
    if (!GetProcAddress(module, name)) {
      FreeLibrary(module);
      return false;
    }
  }
  memoryToRegist = reinterpret_cast<MemoryToRegist>(reinterpret_cast<void*>(GetProcAddress(module, names[2])));
  deleteCommand = reinterpret_cast<DeleteCommand>(reinterpret_cast<void*>(GetProcAddress(module, names[4])));
  module_ = module;
  return true;
}

int QueryOwnDefineSize(const wchar_t* path, int twoColours, uint32_t* size) {
  if (!path || !size) return kPictureTooLarge;
  *size = 0;
  std::vector<uint8_t> bytes;
  if (const int read = ReadPictureFile(path, bytes); read != 0) return read;
  return MeasureNvPicture(bytes, twoColours == 1, *size);
}

int BuildOwnDefineCommand(LogoEntry& entry, bool errorAuto) {
  std::vector<uint8_t> bytes;
  if (const int read = ReadPictureFile(WidePath(entry.path), bytes); read != 0) return read;
  Bytes command;
  const int result = BuildNvDefineCommand(bytes, entry.key, entry.twoColours == 1, errorAuto, command);
  if (result != 0) return result;
  // Read before the move below, which takes the bytes out of command. On the failures above, entry
  // keeps its old size and command.
  entry.size = static_cast<uint32_t>(command.size());
  entry.command = std::move(command);
  return 0;
}

int BuildConverterDefineCommand(const ConversionLibrary* converter, int mode, LogoEntry& entry) {
  // Cleared first, so no failure leaves an earlier size or command behind.
  entry.size = 0;
  entry.command.clear();
  if (!converter || !converter->Loaded()) return kNoConverter;
  std::vector<uint8_t> bytes;
  // The converter gets the file's bytes with 50 zero bytes behind them.
  if (const int read = ReadPictureFile(WidePath(entry.path), bytes, 50); read != 0) return read;
  const DWORD count = static_cast<DWORD>(bytes.size() - 50);
  BYTE* command = nullptr;
  int width = 0, height = 0;
  // The key goes as two bytes, the low one first: 0x3141 is passed as 0x41 and 0x31.
  const int result = converter->memoryToRegist(bytes.data(), count, 116, 0, 1, 1, static_cast<BYTE>(entry.key),
                                               static_cast<BYTE>(entry.key >> 8), &command, &width, &height);
  uint32_t size = 0;
  const int code = ConverterResultCode(result, width, height, size);
  if (code == 0 && command && mode == kConverterKeep) {
    try {
      entry.command.assign(command, command + size);
    } catch (const std::bad_alloc&) {
      // This early return would skip the release below, so the buffer is given back here.
      converter->deleteCommand(command);
      return kPictureNoMemory;
    }
  }
  // The converter's own buffer goes back at once; a kept command lives on as the entry's copy.
  if (command) converter->deleteCommand(command);
  entry.size = code == 0 ? size : 0;
  return code;
}

}  // namespace rz::utility
