/*
 * Loads the plug-in and looks up its exports by name into the public function pointers. Those are
 * valid only while this object lives, as its destructor unloads the module.
 */
#include "command_plugin.h"

namespace rz::standins {
namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!fn) error = std::string("missing export ") + name;
  return fn != nullptr;
}

}  // namespace

CommandPlugin::~CommandPlugin() {
  if (module_) FreeLibrary(module_);
}

bool CommandPlugin::Load(const std::wstring& path) {
  // With this flag, DLLs that the plug-in depends on are looked for in its own folder instead of
  // the program's.
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module_) {
    error_ = "cannot load the plug-in, error " + std::to_string(GetLastError());
    return false;
  }
  // The chain stops at the first missing export, so the error names that one.
  return Resolve(module_, "CmndEnableExtPDEV", Enable, error_) &&
         Resolve(module_, "CmndDisableExtPDEV", Disable, error_) &&
         Resolve(module_, "CmndStartDoc", StartDoc, error_) &&
         Resolve(module_, "CmndStartPage", StartPage, error_) &&
         Resolve(module_, "CmndEndPage", EndPage, error_) &&
         Resolve(module_, "CmndEndDoc", EndDoc, error_) &&
         Resolve(module_, "CmndSendBand", SendBand, error_) &&
         Resolve(module_, "CmndExtEscape", ExtEscape, error_);
}

}  // namespace rz::standins
