#pragma once
// Logo pictures into NV graphics define commands: the own conversion and the outside
// converter qzgsiconv, which the program loads only for models with 16-level gradation.
#include <windows.h>

#include <cstdint>
#include <string>

#include "logo_entry.h"
#include "nv_define.h"

namespace rz::utility {

inline constexpr int kNoConverter = -54;
// Converter modes: 8 keeps the command in the entry, any other only measures.
inline constexpr int kConverterKeep = 8;
inline constexpr int kConverterMeasure = 9;

class ConversionLibrary {
 public:
  using MemoryToRegist = int(WINAPI*)(const BYTE* data, DWORD count, int a, int b, int c, int d, BYTE kc1, BYTE kc2,
                                      BYTE** command, int* width, int* height);
  using DeleteCommand = int(WINAPI*)(BYTE* command);

  ConversionLibrary() = default;
  ~ConversionLibrary();
  ConversionLibrary(const ConversionLibrary&) = delete;
  ConversionLibrary& operator=(const ConversionLibrary&) = delete;

  // Loads "qzgsiconv.dll" from `folder` and binds its five names; false (nothing kept) when
  // the file or a name is missing.
  bool Load(const std::wstring& folder);
  bool Loaded() const { return module_ != nullptr; }

  MemoryToRegist memoryToRegist = nullptr;
  DeleteCommand deleteCommand = nullptr;

 private:
  HMODULE module_ = nullptr;
};

// Own route: the picture's size only; 0 or -53 with the size, else -50, -51, -52 with 0; a
// missing path or size gives -53.
int QueryOwnDefineSize(const wchar_t* path, int twoColours, uint32_t* size);
// Own route: the entry's command and its length as the size; nothing changes on failure.
int BuildOwnDefineCommand(LogoEntry& entry, bool errorAuto);
// Converter route; without a loaded converter -54 and the size 0.
int BuildConverterDefineCommand(const ConversionLibrary* converter, int mode, LogoEntry& entry);

}  // namespace rz::utility
