/*
 * Reads, writes, lists and deletes registry keys and string values. Each public function opens its
 * own KeyHandle, which closes the key on every return path, so nothing stays open between calls.
 * Single reads and the value walk share QueryString, and the two name lists share EnumNames, which
 * differs only in the enumeration call passed in.
 */
#include "win32/registry.h"

#include <utility>

namespace rz::win32 {
namespace {

// Owns an open registry key.
class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;

  // Call Open or Create once per object: a second call would overwrite key_ without closing the
  // first key.
  bool Open(HKEY root, const std::string& subKey, REGSAM access) {
    return RegOpenKeyExA(root, subKey.c_str(), 0, access | KEY_WOW64_64KEY, &key_) ==
           ERROR_SUCCESS;
  }
  bool Create(HKEY root, const std::string& subKey, REGSAM access) {
    return RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           access | KEY_WOW64_64KEY, nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Reads one REG_SZ; the buffer carries a spare NUL so unterminated data stays in bounds.
std::optional<std::string> QueryString(HKEY key, const std::string& valueName) {
  DWORD type = 0;
  DWORD size = 0;
  LONG status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size);
  // The call above only asks for the size. Up to four reads follow, since another process may
  // enlarge the value in between; if it outgrows the buffer each time, the result is nullopt.
  for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS; ++attempt) {
    if (type != REG_SZ) return std::nullopt;
    std::string buffer(size + 1, '\0');
    // Passes the size without the spare byte, so the API cannot overwrite the last NUL.
    DWORD got = size;
    status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (status == ERROR_MORE_DATA) {  // grew between the two calls
      size = got;
      status = ERROR_SUCCESS;
      continue;
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    buffer.resize(got);
    // Data "ab" with its NUL gives got = 3 and the text "ab". Without a NUL, find returns npos and
    // substr keeps everything.
    return buffer.substr(0, buffer.find('\0'));
  }
  return std::nullopt;
}

template <typename EnumFn>
std::optional<std::vector<std::string>> EnumNames(HKEY root, const std::string& subKey,
                                                  EnumFn enumerate) {
  KeyHandle key;
  if (!key.Open(root, subKey, KEY_READ)) return std::nullopt;
  std::vector<std::string> names;
  std::string name(16384, '\0');  // the longest name the registry allows, plus NUL
  for (DWORD index = 0;; ++index) {
    // Set again on every pass, because the call replaces it with the length of the name found,
    // without the NUL.
    DWORD length = static_cast<DWORD>(name.size());
    const LONG status = enumerate(key.Get(), index, name.data(), &length);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // A failure midway discards the names gathered so far, so a caller never takes a partial list
    // for a full one.
    if (status != ERROR_SUCCESS) return std::nullopt;
    names.emplace_back(name.data(), length);
  }
  return names;
}

}  // namespace

std::optional<std::string> ReadStringValue(HKEY root, const std::string& subKey,
                                           const std::string& valueName) {
  KeyHandle key;
  if (!key.Open(root, subKey, KEY_READ)) return std::nullopt;
  return QueryString(key.Get(), valueName);
}

std::string ReadStringValueOr(HKEY root, const std::string& subKey, const std::string& valueName,
                              const std::string& defaultValue) {
  return ReadStringValue(root, subKey, valueName).value_or(defaultValue);
}

bool WriteStringValue(HKEY root, const std::string& subKey, const std::string& valueName,
                      const std::string& value) {
  KeyHandle key;
  // Create opens the key when it exists already and also makes missing parent keys.
  if (!key.Create(root, subKey, KEY_WRITE)) return false;
  return RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool DeleteValue(HKEY root, const std::string& subKey, const std::string& valueName) {
  KeyHandle key;
  if (!key.Open(root, subKey, KEY_SET_VALUE)) return false;
  // Gives false for a value that is not there, unlike DeleteKeyTree with a missing key.
  return RegDeleteValueA(key.Get(), valueName.c_str()) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::string& subKey) {
  KeyHandle key;
  return key.Open(root, subKey, KEY_QUERY_VALUE);
}

bool CreateKey(HKEY root, const std::string& subKey) {
  KeyHandle key;
  return key.Create(root, subKey, KEY_READ);
}

bool DeleteKeyTree(HKEY root, const std::string& subKey) {
  if (subKey.empty()) return false;  // never the root itself
  {
    // The inner scope closes this handle before the key itself is deleted; a deleted key lingers
    // until its last handle is closed.
    KeyHandle key;
    if (!key.Open(root, subKey, KEY_READ | KEY_SET_VALUE | DELETE)) {
      // A key that can be queried but not opened with delete rights gives false.
      return !KeyExists(root, subKey);
    }
    // With a null subkey name this empties the key but leaves it in place. It has to come first,
    // since RegDeleteKeyExA refuses a key that still has subkeys.
    if (RegDeleteTreeA(key.Get(), nullptr) != ERROR_SUCCESS) return false;
  }
  return RegDeleteKeyExA(root, subKey.c_str(), KEY_WOW64_64KEY, 0) == ERROR_SUCCESS;
}

std::optional<std::vector<std::string>> ValueNames(HKEY root, const std::string& subKey) {
  return EnumNames(root, subKey, [](HKEY key, DWORD index, char* name, DWORD* length) {
    return RegEnumValueA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

std::optional<std::vector<std::string>> SubKeyNames(HKEY root, const std::string& subKey) {
  return EnumNames(root, subKey, [](HKEY key, DWORD index, char* name, DWORD* length) {
    return RegEnumKeyExA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

std::optional<StringValueWalk> WalkStringValues(HKEY root, const std::string& subKey) {
  KeyHandle key;
  if (!key.Open(root, subKey, KEY_READ)) return std::nullopt;
  HANDLE changed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (changed == nullptr) return std::nullopt;
  // Armed before the first value is read, so that a change at any point of the walk signals the
  // event. FALSE limits the watch to this key without its subkeys, and TRUE makes the call return
  // at once.
  const bool watched = RegNotifyChangeKeyValue(key.Get(), FALSE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                               changed, TRUE) == ERROR_SUCCESS;
  StringValueWalk walk;
  bool complete = true;
  std::string name(16384, '\0');  // the longest name the registry allows, plus NUL
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    const LONG status = RegEnumValueA(key.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      complete = false;
      break;
    }
    const std::string valueName(name.data(), length);
    // Values of other types are left out, as is one deleted since its name was read.
    if (std::optional<std::string> text = QueryString(key.Get(), valueName)) {
      walk.values.emplace_back(valueName, std::move(*text));
    }
  }
  // A zero wait only polls: WAIT_TIMEOUT means no change was signalled. If the watch could not be
  // set or the enumeration failed, `settled` stays false, and the values found so far are still
  // returned.
  walk.settled = watched && complete && WaitForSingleObject(changed, 0) == WAIT_TIMEOUT;
  CloseHandle(changed);
  return walk;
}

}  // namespace rz::win32
