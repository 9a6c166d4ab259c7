// The utility's INI, language and settings files: values chosen by the input, read with the
// utility's rules, and the texts composed from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/memory_profile_files.h"
#include "message_texts.h"
#include "settings_record.h"
#include "ui_texts.h"
#include "utility_ini.h"

// Puts one text decoded from the input under many keys, then loads the language and INI files and
// composes texts from them. It traps on a message of more than 511 characters or on more than
// kMaxLanPrinters LAN printers. The remaining results are dropped, so those calls are only
// exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz::utility;
  std::u16string text;
  // Byte pairs are low byte first, and an odd last byte is left out.
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  testing::MemoryProfileFiles files;
  const std::u16string language = u"C:\\U\\Language\\Setting_FR.dat";
  const std::u16string ini = u"C:\\U\\Zenqutys.ini";
  for (const char16_t* key : {u"MSG_U_09", u"MSG_U_10", u"MSG_S_05_1", u"MSG_L_14", u"MSG_P_01"}) {
    files.Put(language, u"MSG Data", key, text);
  }
  files.Put(language, u"LogoSetDlg", u"LIST07", text);
  files.Put(language, u"COUNTRY", u"LANGUAGE", text);
  for (const char16_t* key : {u"SPECKEY"}) files.Put(ini, u"SPEC", key, text);
  files.Put(ini, u"IPADDRESSLIST", u"CNT", text);
  files.Put(ini, u"WINDRV", u"CNT", text);
  // The port name is fixed so that it matches the COM1: key below, whose value is the input.
  files.Put(ini, u"COMPORT", u"COM_NO", u"COM1");
  files.Put(rz::utility::kWinIni, u"Ports", u"COM1:", text);

  const UiTextTable table = LoadLanguageTexts(files, {u"C:\\U", false, 2});
  const MessageContext context{table, 0, 6};
  for (int32_t code : {-3, -30, -51, 0x1040000, 0x4010000, 19}) {
    if (MessageTextForCode(context, code, text).size() > 511) __builtin_trap();
  }
  const UtilityIni utility = LoadUtilityIni(files, ini);
  if (utility.lanPrinters.size() > kMaxLanPrinters) __builtin_trap();
  BuildComModeString(ParseComModeString(text));
  // The record is built from the raw bytes, not from the decoded text, so an odd last byte counts
  // here.
  const PrinterSettingsRecord record = PrinterSettingsRecord::FromImage(data, size);
  SettingsInRange(record);
  PneText(record, u"(Unset)");
  return 0;
}
