#pragma once
// The utility's conversations with the printer over an open port: status queries, the
// settings read, NV graphics queries, the model check, and the bytes of its commands.
#include <cstdint>
#include <string_view>
#include <vector>

#include "printer_io.h"
#include "settings_record.h"

namespace rz::utility {

// Query 0 reset, 1 clear buffers, 2..5 the status chain (2 goes on to 3, 4, 5 as needed).
int QueryPrinter(int query, PrinterIo& io);

// Reads the settings into `readBack`: 0, -6, -9 or a positive code (page flag + kind + position).
int QuerySettingItems(PrinterIo& io, const PrinterSettingsRecord& current, const SettingsOffer& offer,
                      PrinterSettingsRecord& readBack);

struct NvGraphicsInfo {
  uint32_t capacity = 0;
  uint32_t remaining = 0;
  std::vector<uint16_t> keys;      // first byte low
  bool registeredSizeKnown = false;
};
inline constexpr size_t kMaxLogoKeys = 255;
// Capacity, remaining and key list; 0, -6, -7, -9, -12 or -24.
int QueryNvGraphics(PrinterIo& io, bool errorAuto, NvGraphicsInfo& info);

// Asks the model name; 0 when the printer answers "_" + model + NUL, else -12 (or the port error).
int QueryModelName(PrinterIo& io, std::string_view model);

// Commands.
Bytes ErrorAutoPrefix();
// Kind 1: the settings send; kind 3: the setting list print.
Bytes SettingsSendBuffer(int kind, bool errorAuto, const PrinterSettingsRecord& record, const SettingsOffer& offer,
                         bool portHasSevenDataBits);
Bytes BuzzerCheckCommand(uint8_t pattern, uint8_t repetitions);
uint32_t BuzzerCheckDuration(uint8_t pattern, uint8_t repetitions);
Bytes DeleteLogoCommand(bool errorAuto, uint16_t key);
Bytes DeleteAllLogosCommand(bool errorAuto);
// A logo print: caption in the system's code page, kanji mode around it for the Japanese regions.
Bytes PrintLogoCommand(bool errorAuto, uint16_t key, const Bytes& caption, bool kanjiMode, bool twoColours,
                       bool cut);

// Wait after the data of a command kind on direct ports (0: none) and the final wait.
uint32_t WaitAfterData(int kind, bool directPort, uint8_t buzzerPattern, uint8_t buzzerRepetitions);
uint32_t FinalWait(int kind);
// Kinds after which a reset query runs on a direct port, and the Windows printers move back.
bool ResetsAfter(int kind);
bool MovesPrintersBackAfter(int kind);

}  // namespace rz::utility
