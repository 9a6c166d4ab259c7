// The run's state: the INI file turned into the port choice, texts and settings, and back.
#include <windows.h>

#include "discovery.h"
#include "ini_value.h"
#include "utility_app.h"
#include "wide_text.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

thread_local Utility* g_app = nullptr;  // the run of this thread

std::u16string IniPath(const Utility& u) { return U16(u.folder) + u"\\" + kUtilityIniName; }

}  // namespace

// A thread that has not called SetApp, or has passed null to it, gets one fallback object that all
// such threads share. The pointer set is neither copied nor owned, so the Utility must outlive its
// use here.
Utility& App() {
  static Utility fallback;
  return g_app ? *g_app : fallback;
}

void SetApp(Utility* app) { g_app = app; }

std::wstring Utility::Message(std::u16string_view key) const { return Wide(texts.Message(key, slot)); }

SettingsFileContext Utility::FileContext(HWND owner) {
  // Each call builds the messages anew inside the Utility and replaces those of the call before.
  fileMessages.emplace(Messages());
  return SettingsFileContext{settings, serial, *fileMessages, folder, ini.region, ini.xonXoff, owner};
}

void SelectModelConfiguration(Utility& u) {
  // Model index 0 is the only row of this product: model code 31, product row 6, layout kind 7.
  u.settings.offer = OfferFor(u.ini.region, !u.ini.buzzer, u.ini.chineseVariant);
}

void LoadUtilityState(Utility& u) {
  Win32ProfileFiles files;
  u.ini = LoadUtilityIni(files, IniPath(u));
  LanguageLoadOptions language;
  language.programFolder = U16(u.folder);
  language.builtInJapanese = !u.ini.overseas;
  language.chineseVariant = u.ini.chineseVariant;
  u.texts = LoadLanguageTexts(files, language);
  // An unknown or empty language name still shows slot 0, but languageFound stays false, which
  // keeps SaveUtilityState from passing slot 0's name on as if it had been chosen.
  const int found = u.ini.languageName.empty() ? -1 : u.texts.FindSlot(u.ini.languageName);
  u.languageFound = found >= 0;
  u.slot = found >= 0 ? found : 0;

  PortSelection& s = u.selection;
  s.kind = u.ini.portKind;
  s.comIndex = u.ini.comIndex;
  s.lptIndex = u.ini.lptIndex;
  u.serial = u.ini.serial;
  u.switches.statusCheck = u.ini.statusCheck;
  u.switches.errorAuto = u.ini.errorAuto;
  u.errorAuto = u.ini.errorAuto;

  // The order matters: the eligible list holds indexes into the Windows printer list, as the
  // lookup below shows.
  BuildWindowsPrinterList(u);
  BuildEligibleList(u);
  s.eligiblePosition = 0;
  // The result is a position in the eligible list, not in the Windows list. With no match it stays
  // 0, even for an empty list, and with several matches the last one wins.
  for (size_t p = 0; p < s.eligible.size(); ++p) {
    if (U16(s.windows[s.eligible[p]].printerName) == u.ini.windowsPrinter) s.eligiblePosition = static_cast<int>(p);
  }
  BuildUsbPrinterList(u);
  s.usbIndex = 0;
  for (size_t i = 0; i < s.usb.size(); ++i) {
    if (U16(s.usb[i].displayText) == u.ini.usbPrinter) s.usbIndex = static_cast<int>(i);
  }
  s.lan = u.ini.lanPrinters;
  s.lanIndex = 0;
  for (size_t i = 0; i < s.lan.size(); ++i) {
    if (s.lan[i].address == u.ini.lanAddress) s.lanIndex = static_cast<int>(i);
  }
  // The offer and the serial values are in place before the context is made from them and the
  // setting files are read.
  SelectModelConfiguration(u);
  SettingsFileContext settingsFiles = u.FileContext(nullptr);
  LoadDefaultSettings(settingsFiles);
  LoadSettingsDataFile(settingsFiles);
  u.currentTab = 8;
}

void SaveUtilityState(Utility& u) {
  Win32ProfileFiles files;
  UtilityIniSave save;
  if (u.languageFound) save.languageName = std::u16string(u.texts.Slot(u.slot).name);
  save.portKind = u.selection.kind;
  save.comIndex = u.selection.comIndex;
  save.lptIndex = u.selection.lptIndex;
  const PortSelection& s = u.selection;
  // An index of 0 can also stand for an empty list, so the range is checked before the element is
  // read; the LAN index below needs the same check.
  if (s.usbIndex >= 0 && s.usbIndex < static_cast<int>(s.usb.size())) save.usbDisplayText = U16(s.usb[s.usbIndex].displayText);
  if (const WindowsPrinterRecord* printer = s.SelectedWindowsPrinter()) {
    // A printer whose driver has no known model code is left out, and the saved name keeps its
    // initial value.
    if (printer->modelCode != kUnknownModelCode) save.windowsPrinter = U16(printer->printerName);
  }
  if (s.lanIndex >= 0 && s.lanIndex < static_cast<int>(s.lan.size())) save.lanAddress = s.lan[s.lanIndex].address;
  save.lanPrinters = s.lan;
  save.noneText = U16(u.NoneText());
  SaveUtilityIni(files, IniPath(u), save);
}

}  // namespace rz::utility
