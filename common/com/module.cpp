/*
 * Keeps the module's lock count and finds its handle and path.
 */
#include "com/module.h"

namespace rz::com {
namespace {

HMODULE ModuleContaining(const void* address) {
  HMODULE handle = nullptr;
  // UNCHANGED_REFCOUNT takes no reference, so the handle needs no FreeLibrary and does not keep
  // the module loaded.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &handle);
  return handle;
}

}  // namespace

Module& Module::Current() {
  static Module module;
  return module;
}

void Module::Unlock() {
  long current = locks_.load();
  // A failed exchange reloads `current`, so the zero test runs again on the fresh count.
  while (current > 0 && !locks_.compare_exchange_weak(current, current - 1)) {
  }
}

Module::Module() : handle_(ModuleContaining(reinterpret_cast<const void*>(&Module::Current))) {}

std::wstring Module::Path() const {
  if (handle_ == nullptr) return {};
  constexpr size_t kLongestPath = 32768;
  std::wstring path(MAX_PATH, L'\0');
  while (path.size() <= kLongestPath) {
    DWORD length = GetModuleFileNameW(handle_, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call is repeated.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
  return {};
}

}  // namespace rz::com
