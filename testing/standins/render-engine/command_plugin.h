/*
 * Presents the plug-in's exports as typed function pointers that the engine calls like methods.
 * The object owns the loaded module, so Load must succeed before the first call and the object
 * must outlive the last one.
 */
#pragma once
// VELDCMND loaded by path, its Cmnd exports resolved by name.
#include <windows.h>

#include <string>

namespace rz::standins {

class CommandPlugin {
 public:
  using EnableFn = void*(WINAPI*)(const DEVMODEW*, HANDLE, BYTE*);
  using DisableFn = WORD(WINAPI*)(void*);
  using StartDocFn = WORD(WINAPI*)(void*, void*, void*, DWORD);
  using StartPageFn = WORD(WINAPI*)(void*, const DEVMODEW*, const LONG*, const LONG*, ULONGLONG,
                                    LONG);
  using PageFn = WORD(WINAPI*)(void*);
  using SendBandFn = WORD(WINAPI*)(void*, const BYTE*, const void*, ULONG_PTR, ULONG_PTR,
                                   ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR,
                                   ULONG_PTR);
  using EscapeFn = WORD(WINAPI*)(void*, DWORD, DWORD, const void*);

  CommandPlugin() = default;
  // A copy would free the same module a second time.
  CommandPlugin(const CommandPlugin&) = delete;
  CommandPlugin& operator=(const CommandPlugin&) = delete;
  ~CommandPlugin();

  // False with Error() set when the library or one of its exports is missing.
  bool Load(const std::wstring& path);
  const std::string& Error() const { return error_; }

  // Null until Load finds the export. A failed Load can leave some of these set, so go by its
  // result and not by a pointer.
  EnableFn Enable = nullptr;
  DisableFn Disable = nullptr;
  StartDocFn StartDoc = nullptr;
  StartPageFn StartPage = nullptr;
  PageFn EndPage = nullptr;
  PageFn EndDoc = nullptr;
  SendBandFn SendBand = nullptr;
  EscapeFn ExtEscape = nullptr;

 private:
  HMODULE module_ = nullptr;
  std::string error_;
};

}  // namespace rz::standins
