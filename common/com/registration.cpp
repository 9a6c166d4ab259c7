/*
 * Writes and removes the registry keys through which COM finds a class. WriteClassKeys builds
 * tables of paths and texts from the class entry and passes each row to WriteClassesText, stopping
 * at the first error and leaving the keys already written in place. RemoveClassKeys goes through
 * the same paths from the leaves up and carries on after an error, so that one stubborn key does
 * not keep the others. Both take the class id text from GuidText, so the paths they build agree.
 */
#include "com/registration.h"

#include <objbase.h>

#include <iterator>

namespace rz::com {
namespace {

// Closes its key on scope exit, so the early returns below leak no handle. Copying is deleted
// because two owners would close the same handle twice.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The default value of a key, or an empty text when there is none.
std::wstring ReadDefault(const std::wstring& path) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return {};
  wchar_t text[256] = {};
  // One wchar_t of the zeroed buffer is held back (510 of 512 bytes), so a value stored without
  // its terminator still ends in a NUL.
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return text;
}

bool HasSubkeys(const std::wstring& path) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  return subkeys > 0;
}

// Deletes a key this module created unless others have put subkeys under it.
LONG DeleteOwnKey(const std::wstring& path) { return HasSubkeys(path) ? ERROR_SUCCESS : DeleteClassesKey(path); }

// Ignores case, because the hex digits of a GUID in the registry may be written in lower case
// while StringFromGUID2 gives upper case.
bool SameGuidText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

LONG WriteClassesText(const std::wstring& path, const wchar_t* valueName, const std::wstring& text) {
  RegistryKey key;
  LONG error = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                               nullptr, key.Out(), nullptr);
  if (error != ERROR_SUCCESS) return error;
  // The size counts the terminating NUL.
  auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

LONG DeleteClassesKey(const std::wstring& path) {
  LONG error = RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

std::wstring GuidText(REFGUID guid) {
  // The braced text has 38 characters and a NUL, 39 in all, so it fits.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, static_cast<int>(std::size(text)));
  return text;
}

LONG WriteClassKeys(const ClassEntry& entry, const std::wstring& modulePath) {
  const std::wstring clsid = GuidText(entry.clsid);
  const std::wstring classKey = L"CLSID\\" + clsid;
  const struct {
    std::wstring path;
    const wchar_t* valueName;
    std::wstring text;
  } texts[] = {
      {classKey, nullptr, entry.description},
      {classKey + L"\\InprocServer32", nullptr, modulePath},
      {classKey + L"\\InprocServer32", L"ThreadingModel", entry.threadingModel},
  };
  for (const auto& text : texts) {
    if (LONG error = WriteClassesText(text.path, text.valueName, text.text); error != ERROR_SUCCESS) return error;
  }
  if (entry.progId == nullptr) return ERROR_SUCCESS;
  const std::wstring progId = entry.progId;
  const struct {
    std::wstring path;
    std::wstring text;
  } progIdTexts[] = {
      {classKey + L"\\ProgID", progId},
      {progId, entry.description},
      {progId + L"\\CLSID", clsid},
  };
  for (const auto& text : progIdTexts) {
    if (LONG error = WriteClassesText(text.path, nullptr, text.text); error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

LONG RemoveClassKeys(const ClassEntry& entry) {
  const std::wstring clsid = GuidText(entry.clsid);
  const std::wstring classKey = L"CLSID\\" + clsid;
  LONG first = ERROR_SUCCESS;
  // Remembers the first failure only; later deletions still run.
  auto keep = [&first](LONG error) {
    if (first == ERROR_SUCCESS) first = error;
  };
  // RegDeleteKeyW refuses a key that has subkeys, so both children go before classKey.
  keep(DeleteClassesKey(classKey + L"\\InprocServer32"));
  keep(DeleteClassesKey(classKey + L"\\ProgID"));
  keep(DeleteOwnKey(classKey));
  if (entry.progId == nullptr) return first;
  const std::wstring progId = entry.progId;
  // The ProgID's link must be read before it is deleted. A missing link matches no class id, so
  // the ProgID key is then left alone. The CLSID subkey goes first, or DeleteOwnKey would count it
  // as a subkey and keep the ProgID.
  if (SameGuidText(ReadDefault(progId + L"\\CLSID"), clsid)) {
    keep(DeleteClassesKey(progId + L"\\CLSID"));
    keep(DeleteOwnKey(progId));
  }
  return first;
}

}  // namespace rz::com
