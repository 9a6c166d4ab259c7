#pragma once
// The logo page (dialog 110): the logo file list, the keys the printer holds and the NV
// graphics figures. The dialog template is logo_page.rc, which the program links.
#include <windows.h>

#include <string>

#include "port_layer.h"
#include "printer_exchanges.h"
#include "ui_texts.h"

namespace rz::utility {

inline constexpr int kLogoPageDialog = 110;

class ConversionLibrary;

// What the page reads and calls of the frame; the frame owns all of it and keeps it alive
// as long as the page.
struct LogoPageHost {
  HINSTANCE resources = nullptr;
  HWND mainWindow = nullptr;
  HFONT font = nullptr;  // the page font of every control
  const UiTextTable* texts = nullptr;
  const int* languageSlot = nullptr;  // the current UI language
  int osKind = 6;
  std::wstring programFolder;
  PortLayer* ports = nullptr;
  PortSelection* selection = nullptr;  // port kind, LAN list and the current LAN printer
  PortSwitches* switches = nullptr;    // status check per exchange
  bool statusCheckSetting = true;      // [STATUSCHECK]
  bool* errorAuto = nullptr;           // [ERRAUTO] MODE is "ON"
  PrinterExchanges* exchanges = nullptr;
  SettingsState* settings = nullptr;   // the NV memory split in use
  BusyState* busy = nullptr;
  const bool* connected = nullptr;     // the frame's connected flag
  bool japaneseCaption = false;        // logo prints captioned in Japanese (SPEC JAPAN or JAPANK)
  bool twoColourModel = false;
  const ConversionLibrary* converter = nullptr;  // loaded 16-level converter, or none
};

// The page's flags that the frame reads and sets.
struct LogoPageFlags {
  bool registeredSizeKnown = false;
  bool listLoaded = false;
  bool listChangeHandling = true;
};

// Creates dialog 110 as a hidden child of `parent`; null when it cannot.
HWND CreateLogoPage(HWND parent, const LogoPageHost& host);
INT_PTR CALLBACK LogoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Every text, column and gradation item in the current UI language.
void SetLogoPageTexts(HWND page);
LogoPageFlags* LogoPageFlagsOf(HWND page);
// The frame shows the page: loads "Zenqutyl.dat" the first time, then reads the printer's
// logos when connected and not read yet (else the nominal capacity), and the figures.
void ShowLogoPageContents(HWND page);
// At exit when the user saves: rewrites "Zenqutyl.dat" if the list was loaded; 0 or the code.
int SaveLogoListAtExit(HWND page);

}  // namespace rz::utility
