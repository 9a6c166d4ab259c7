#pragma once
// The utility's exchanges with the printer on the port layer: one send routine for every
// command, the settings send and read, NV graphics information and the model check.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchanges.h"
#include "port_layer.h"
#include "progress_dialog.h"
#include "settings_record.h"

namespace rz::utility {

// What the settings exchanges read and change.
struct SettingsState {
  PrinterSettingsRecord current;
  PrinterSettingsRecord readBack;
  SettingsOffer offer;
  uint8_t splitInUse = 0;
  bool serialChanged = false;
};

// Where the progress window of an exchange comes from; without resources none is shown.
struct ProgressUi {
  HINSTANCE resources = nullptr;
  HWND owner = nullptr;
  BusyState* busy = nullptr;
  std::wstring caption;
  HFONT font = nullptr;
};

class PrinterExchanges {
 public:
  PrinterExchanges(PortLayer& ports, SerialSettings& serial, SettingsState& settings)
      : ports_(ports), serial_(serial), settings_(settings) {}

  int SendToPrinter(int kind, const Bytes& data);
  // Kind 1: the current settings; kind 3: the setting list.
  int SendPrinterSettings(int kind);
  // Reads into readBack and, when all went well, into current.
  int ReadPrinterSettings(const std::wstring& portName);
  int ReadNvGraphicsInfo(const std::wstring& portName, NvGraphicsInfo& info, bool finalExchange);
  int SendBuzzerCheck();
  int CheckPrinterModel(const std::wstring& portName, std::string_view model);
  // Kind 6 deletes the logo `key`, 7 all logos; 10 to 13 print `key` (cut or not, one or two
  // colours) under a caption in the system's code page.
  int SendLogoCommand(int kind, uint16_t key, bool japaneseCaption);
  // Kind 8: a logo's define command, under the progress window naming its file.
  int SendLogoDefinition(const std::wstring& fileName, const Bytes& command);
  void SetProgressUi(ProgressUi ui) { progress_ = std::move(ui); }

 private:
  // Opens the port, drains it and checks the status; kNoPort with `result` set on failure.
  PortHandle OpenChecked(const std::wstring& portName, int& result);
  void FollowSentSerialSettings();
  std::unique_ptr<ProgressDialog> ShowProgress(const std::wstring& text);

  PortLayer& ports_;
  SerialSettings& serial_;
  SettingsState& settings_;
  ProgressUi progress_;
};

}  // namespace rz::utility
