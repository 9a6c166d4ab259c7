// DirectIO of CPOSPrinter: raw printer bytes given as text, sent through the same buffers and
// queue as print data, and the error-correction levels of QR Code and Micro QR bar codes.
#include <optional>
#include <string>
#include <vector>

#include "opos/service/c_pos_printer.h"
#include "opos/service/direct_io_data.h"
#include "opos/translate/item_builders.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

enum DirectIOCommand : long {
  kBinDataSync = 0,
  kBinDataImmidiate = 1,
  kBinDataRealtime = 2,
  kHexDataSync = 5,
  kBinDataASync = 6,
  kHexDataASync = 7,
  kSetQrErrorLevel = 20,
  kGetQrErrorLevel = 21,
  kSetMicroQrErrorLevel = 22,
  kGetMicroQrErrorLevel = 23,
};

constexpr long kQrErrorLevelMax = 3;
constexpr long kMicroQrErrorLevelMax = 2;

// How a byte command reads its text and sends.
struct ByteCommand {
  long command;
  const char* name;
  bool hexText;
  bool asynchronous;
};

constexpr ByteCommand kByteCommands[] = {
    {kBinDataSync, "CPOSPrinter::DirectIO_BinDataSync", false, false},
    {kBinDataImmidiate, "CPOSPrinter::DirectIO_BinDataImmidiate", false, false},
    {kBinDataRealtime, "CPOSPrinter::DirectIO_BinDataRealtime", false, false},
    {kHexDataSync, "CPOSPrinter::DirectIO_HexDataSync", true, false},
    {kBinDataASync, "CPOSPrinter::DirectIO_BinDataASync", false, true},
    {kHexDataASync, "CPOSPrinter::DirectIO_HexDataASync", true, true},
};

const ByteCommand* FindByteCommand(long command) {
  for (const ByteCommand& entry : kByteCommands) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

std::string AnsiText(const BSTR* text) {
  if (text == nullptr || *text == nullptr) return {};
  return win32::Utf16ToAnsi(std::wstring_view(*text, SysStringLen(*text)));
}

bool IsQrLevelCommand(long command) { return command >= kSetQrErrorLevel && command <= kGetMicroQrErrorLevel; }

}  // namespace

long CPOSPrinter::DirectIO(long command, long* data, BSTR* string) {
  constexpr std::string_view kName = "CPOSPrinter::DirectIO";
  EnterMethod(kName, {{"Command", command}, {"pData", data == nullptr ? 0L : *data}, {"pString", AnsiText(string)}});
  if (!properties_.Claimed) return ExitMethod(OPOS_E_NOTCLAIMED, kName);
  if (!properties_.DeviceEnabled) return ExitMethod(OPOS_E_DISABLED, kName);
  const long state = GetState();
  if (state == OPOS_S_ERROR) return ExitMethod(OPOS_E_FAILURE, kName);
  if (state == OPOS_S_BUSY && command != kBinDataASync && command != kHexDataASync) {
    return ExitMethod(OPOS_E_BUSY, kName);
  }
  if (const ByteCommand* entry = FindByteCommand(command)) {
    return ExitMethod(DirectIOBytes(entry->name, entry->hexText, entry->asynchronous, string), kName);
  }
  if (IsQrLevelCommand(command)) return ExitMethod(DirectIOQrLevel(command, data), kName);
  return ExitMethod(OPOS_E_ILLEGAL, kName);
}

// A text that decodes to no bytes is refused (106) before anything is queued.
long CPOSPrinter::DirectIOBytes(const char* name, bool hexText, bool asynchronous, BSTR* string) {
  EnterMethod(name);
  const std::string text = AnsiText(string);
  std::optional<std::vector<std::uint8_t>> bytes = hexText ? HexDataFromText(text) : BinDataFromText(text);
  if (!bytes) return OPOS_E_ILLEGAL;
  auto block = station_->CreatePrintData(CRJDevice::kReceipt);
  if (!block) return ExitMethod(OPOS_E_FAILURE, name);
  AddRawData(*block, static_cast<std::int32_t>(station_->FontNumber()), std::move(*bytes));
  const long sent = SendRawData(CRJDevice::kReceipt, std::move(block), asynchronous ? 1 : 0);
  return ExitMethod(MapSendResult(static_cast<std::int32_t>(sent)), name);
}

// The levels are kept as given; the bar-code builder reads them. A level out of range (or no
// data to read or write) is refused (106) and changes nothing.
long CPOSPrinter::DirectIOQrLevel(long command, long* data) {
  struct LevelCommand {
    const char* name;
    long maximum;  // setters; -1 for the getters
  };
  static constexpr LevelCommand kLevels[] = {
      {"CPOSPrinter::DirectIO_SetQRERRORLV", kQrErrorLevelMax},
      {"CPOSPrinter::DirectIO_GetQRERRORLV", -1},
      {"CPOSPrinter::DirectIO_SetMicroQRERRORLV", kMicroQrErrorLevelMax},
      {"CPOSPrinter::DirectIO_GetMicroQRERRORLV", -1},
  };
  const LevelCommand& entry = kLevels[command - kSetQrErrorLevel];
  EnterMethod(entry.name);
  if (data == nullptr) return OPOS_E_ILLEGAL;
  const bool micro = command == kSetMicroQrErrorLevel || command == kGetMicroQrErrorLevel;
  if (entry.maximum < 0) {
    *data = micro ? station_->GetMicroQrErrorLevel() : station_->GetQrErrorLevel();
    return ExitMethod(OPOS_SUCCESS, entry.name);
  }
  if (*data < 0 || *data > entry.maximum) return OPOS_E_ILLEGAL;
  if (micro) {
    station_->SetMicroQrErrorLevel(*data);
  } else {
    station_->SetQrErrorLevel(*data);
  }
  return ExitMethod(OPOS_SUCCESS, entry.name);
}

}  // namespace rz::opos
