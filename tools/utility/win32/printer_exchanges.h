#pragma once
// The utility's exchanges with the printer on the port layer: one send routine for every
// command, the settings send and read, NV graphics information and the model check.
#include <cstdint>
#include <functional>
#include <string>

#include "exchanges.h"
#include "port_layer.h"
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

 private:
  // Opens the port, drains it and checks the status; kNoPort with `result` set on failure.
  PortHandle OpenChecked(const std::wstring& portName, int& result);
  void FollowSentSerialSettings();

  PortLayer& ports_;
  SerialSettings& serial_;
  SettingsState& settings_;
};

}  // namespace rz::utility
