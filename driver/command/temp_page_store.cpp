/*
 * Keeps each page's bytes in a temporary file of its own, reached through the handle in files_.
 * Begin creates the file and makes it the target of Append; End only clears that target, so the
 * page can still be read. Closing the handle, in Remove or the destructor, deletes the file.
 */
#include "temp_page_store.h"

#include <bcrypt.h>

#include <string>

namespace rz::cmnd {
namespace {

// 256 MiB. The limit also keeps a page's size within the DWORD count that ReadFile takes.
constexpr int64_t kMaxPageBytes = int64_t{256} << 20;

// The spooler's impersonation calls, when this process has them.
struct PrinterImpersonation {
  using RevertFn = HANDLE(WINAPI*)();
  using ImpersonateFn = BOOL(WINAPI*)(HANDLE);
  RevertFn revert = nullptr;
  ImpersonateFn impersonate = nullptr;

  PrinterImpersonation() {
    // The search is limited to the system folder. The library stays loaded because the two
    // pointers are used for as long as the process runs.
    HMODULE spoolss = LoadLibraryExW(L"spoolss.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!spoolss) return;
    revert = reinterpret_cast<RevertFn>(
        reinterpret_cast<void*>(GetProcAddress(spoolss, "RevertToPrinterSelf")));
    impersonate = reinterpret_cast<ImpersonateFn>(
        reinterpret_cast<void*>(GetProcAddress(spoolss, "ImpersonatePrinterClient")));
  }
};

const PrinterImpersonation& Impersonation() {
  static const PrinterImpersonation calls;
  return calls;
}

// Runs `work` as the spooler itself, then as the client again.
template <typename Work>
auto AsSpooler(Work&& work) {
  const auto& calls = Impersonation();
  // Reverts only when both calls exist, since otherwise the client's identity could not be
  // restored.
  HANDLE token = calls.revert && calls.impersonate ? calls.revert() : nullptr;
  auto result = work();
  if (token) calls.impersonate(token);
  return result;
}

std::wstring RandomName() {
  unsigned char random[16];
  if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return {};
  }
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring name = L"rzc";
  for (unsigned char b : random) {
    // High half first: 0x3F gives "3F", so 16 bytes make 32 digits.
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name + L".tmp";
}

HANDLE CreateExclusive() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // A result above MAX_PATH is the size needed, not a length written, so the folder holds no
  // usable path then.
  if (length == 0 || length > MAX_PATH) return INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::wstring name = RandomName();
    if (name.empty()) break;
    const std::wstring path = std::wstring(folder, length) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // Only a name that is already taken earns another attempt; other errors would come back with
    // any name.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

TempPageStore::~TempPageStore() {
  for (auto& [page, file] : files_) CloseHandle(file);
}

bool TempPageStore::Begin(int page) {
  // Closes an earlier file of the same page, whose handle would be lost when the map entry is
  // overwritten.
  Remove(page);
  HANDLE file = AsSpooler([] { return CreateExclusive(); });
  // Set even on failure, so that a following Append is refused and does not land in the previous
  // page's file.
  open_ = file;
  if (file == INVALID_HANDLE_VALUE) return false;
  files_[page] = file;
  return true;
}

bool TempPageStore::Append(std::span<const uint8_t> bytes) {
  if (open_ == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  return WriteFile(open_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::optional<std::vector<uint8_t>> TempPageStore::Read(int page) {
  auto it = files_.find(page);
  if (it == files_.end()) return std::nullopt;
  LARGE_INTEGER size{}, zero{};
  if (!GetFileSizeEx(it->second, &size) || size.QuadPart > kMaxPageBytes ||
      !SetFilePointerEx(it->second, zero, nullptr, FILE_BEGIN)) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // An empty page skips the read and yields an empty vector, which differs from the nullopt of an
  // unknown page.
  if (!bytes.empty() &&
      (!ReadFile(it->second, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    return std::nullopt;
  }
  // Reading moved the file pointer; back at the end, later appends continue after the existing
  // bytes.
  SetFilePointerEx(it->second, zero, nullptr, FILE_END);
  return bytes;
}

void TempPageStore::Remove(int page) {
  auto it = files_.find(page);
  if (it == files_.end()) return;
  // Cleared before the handle closes, so Append cannot write to a closed handle.
  if (open_ == it->second) open_ = INVALID_HANDLE_VALUE;
  CloseHandle(it->second);  // deletes the file
  files_.erase(it);
}

}  // namespace rz::cmnd
