#pragma once
// The settings data file "Zenqutys.dat" and the user's settings files "*.ffh".
#include <windows.h>

#include <string>

#include "file_dialog.h"
#include "printer_exchanges.h"
#include "show_message.h"

namespace rz::utility {

inline constexpr wchar_t kSettingsDataFile[] = L"Zenqutys.dat";

struct SettingsFileContext {
  SettingsState& settings;
  SerialSettings& serial;
  const MessageContext& messages;
  std::wstring folder;  // the utility's folder
  SalesRegion region = SalesRegion::Oversea;
  bool xonXoff = false;
  HWND owner = nullptr;
};

void LoadDefaultSettings(SettingsFileContext& c);
// Repairs an out-of-range record with the defaults; from the data file (`rewrite`) the file is
// written again with them.
void CheckSettingsRange(SettingsFileContext& c, const std::wstring& path, bool rewrite);
void LoadSettingsDataFile(SettingsFileContext& c);
void SaveSettingsDataFile(SettingsFileContext& c);
// 0 when a file was chosen and read, -4 otherwise.
int ImportSettingsFile(SettingsFileContext& c);
void ExportSettingsFile(SettingsFileContext& c);

// Small helpers of the utility.
void* AllocZeroed(size_t size, DWORD* error);
// 0 when freed, -1 for no block, else the system error.
int FreeBlock(void* block);
void SetStockCursor(WORD cursorId);
// The About box's notice from the program's version block: 0, or -4.
int ReadLegalNotice(const std::wstring& programPath, std::wstring& notice);

}  // namespace rz::utility
