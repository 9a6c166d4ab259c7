#pragma once
// The printer utility program: its state (one instance per run) and the procedures of its
// windows. One thread runs everything.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "keyboard_tables.h"
#include "ports/port_seam.h"
#include "printer_exchanges.h"
#include "settings_files.h"
#include "show_message.h"
#include "ui_texts.h"
#include "utility_ini.h"

namespace rz::utility {

// What a run takes from outside; the program passes the defaults, tests their own.
struct UtilityOptions {
  std::wstring programFolder;                 // empty: the executable's folder
  ports::PortSeam* seam = nullptr;            // USB printers and port lines; none: the process's seam
  std::function<void(HWND owner)> promptRestart;  // none: the system's restart prompt
  const PortWaits* waits = nullptr;           // none: the port layer's own
  std::function<void(uint32_t)> pauseClock;   // none: the pauses after data take real time
};

// The product row and the files it names.
inline constexpr wchar_t kUtilityName[] = L"Zenquty";
inline constexpr wchar_t kMutexName[] = L"POS Zenquty_Mutex";
inline constexpr wchar_t kLogoListFile[] = L"Zenqutyl.dat";
inline constexpr wchar_t kLanLibraryFile[] = L"KwLink32.dll";

struct Utility {
  UtilityOptions options;
  HINSTANCE instance = nullptr;
  std::wstring folder;
  std::wstring legalNotice;

  UiTextTable texts;
  int slot = 0;
  bool languageFound = false;
  UtilityIni ini;
  int osKind = 0;

  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  HMODULE kwModule = nullptr;
  kwlink::KwFunctions kw;
  SettingsState settings;
  std::unique_ptr<PortLayer> ports;
  std::unique_ptr<PrinterExchanges> exchanges;
  BusyState busy;

  HWND mainWindow = nullptr;
  HWND mainPage = nullptr;
  HWND setupPage = nullptr;
  HWND tabControl = nullptr;
  std::array<HWND, 5> tabs{};
  HWND logoPage = nullptr;
  HWND testPage = nullptr;
  HWND shownPage = nullptr;
  FramePage page = FramePage::Setup;
  int currentTab = 8;  // names no page until the setup page starts
  HWND savedFocus = nullptr;
  bool connected = false;
  bool needPortDialog = true;
  bool portDialogOk = false;
  bool errorAuto = false;
  HFONT uiFont = nullptr;
  HHOOK keyboardHook = nullptr;
  DWORD threadId = 0;
  HACCEL accelerators = nullptr;
  HANDLE mutex = nullptr;
  HIMAGELIST picture = nullptr;

  std::optional<MessageContext> fileMessages;  // what the settings files' boxes read

  MessageContext Messages() const { return MessageContext{texts, slot, osKind}; }
  std::u16string_view Text(std::u16string_view section, std::u16string_view key) const {
    return texts.Text(section, key, slot);
  }
  std::wstring Message(std::u16string_view key) const;
  std::wstring NoneText() const { return Message(u"MSG_NONE"); }
  int Show(UINT style, const std::wstring& text, int32_t code, HWND owner) const {
    return ShowMessage(Messages(), style, text, kUtilityIcon, code, owner);
  }
  SettingsFileContext FileContext(HWND owner);
};

// The run's state; set for the run of RunUtility.
Utility& App();
void SetApp(Utility* app);

// The program: start-up, message loop and exit; the exit code.
int RunUtility(HINSTANCE instance, int showCommand, const UtilityOptions& options);

// Port lists and discovery.
int BuildUsbPrinterList(Utility& u);
int BuildWindowsPrinterList(Utility& u);
void BuildEligibleList(Utility& u);
int SearchLanPrinters(const kwlink::KwFunctions& kw, std::vector<LanPrinterRecord>& found);
void SelectModelConfiguration(Utility& u);
void LoadUtilityState(Utility& u);
void SaveUtilityState(Utility& u);

// Port dialog 112.
INT_PTR CALLBACK PortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs it modally over the main window; the pages follow an OK.
void RunPortDialog(Utility& u);
// The model check on the chosen port (printers sharing it moved away meanwhile).
int CheckPrinterConnection(Utility& u);
// Runs an exchange on the chosen port's name with the printers sharing it moved away.
int WithPrinterPort(Utility& u, const std::function<int(const std::wstring&)>& exchange);
void ShowPrinterAndPort(Utility& u);
// The interface page follows the port: off for LAN and Windows printers on a LAN port.
bool InterfacePageAvailable(const Utility& u);

// Setup page 109 and its tabs.
INT_PTR CALLBACK PrinterSetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SetPrinterSetupTexts(Utility& u, bool insert);
void FillAndSelectPages(Utility& u);
HWND CreateTabPage(Utility& u, HWND setup, int tab);
void CollectPageChoices(Utility& u);
void RefreshCurrentPage(Utility& u);
void RefreshAllPages(Utility& u);
void EnableInterfacePage(Utility& u, bool enable);

// Test page 111.
INT_PTR CALLBACK TestPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SetTestPageTexts(Utility& u);

// Main page and frame.
void ApplyMainPageTexts(Utility& u);
void SetUiFont(HWND window, HFONT font);
void WaitCursor();
void ArrowCursor();
// WM_SETCURSOR of a page dialog: while busy the wait cursor stays and the message is taken.
INT_PTR KeepWaitCursorWhileBusy(Utility& u, HWND dialog);
void BringMainForward(Utility& u);
// Runs `work` under the progress window (dialog 113) showing `text`; what it gave.
int UnderProgressWindow(Utility& u, const std::wstring& text, const std::function<int()>& work);
void ReinstallKeyboardHook(Utility& u);

}  // namespace rz::utility
