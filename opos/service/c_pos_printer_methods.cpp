// The OPOS methods of CPOSPrinter outside printing (c_pos_printer_print.cpp). Each is logged
// on entry and leaves through ExitMethod.
#include <string>

#include "opos/service/c_pos_printer.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

std::string BstrText(const BSTR* text) {
  if (text == nullptr || *text == nullptr) return {};
  return win32::Utf16ToAnsi(std::wstring_view(*text, SysStringLen(*text)));
}

std::string ByteCount(const BSTR* data) {
  const UINT bytes = data == nullptr ? 0 : SysStringByteLen(*data);
  return std::to_string(bytes) + " bytes";
}

}  // namespace

long CPOSPrinter::CheckHealth(long level) {
  return UnavailableDeviceMethod("CPOSPrinter::CheckHealth", {{"Level", level}});
}

long CPOSPrinter::DirectIO(long command, long* data, BSTR* string) {
  return UnavailableDeviceMethod(
      "CPOSPrinter::DirectIO",
      {{"Command", command}, {"pData", data == nullptr ? 0L : *data}, {"pString", BstrText(string)}});
}

long CPOSPrinter::PrintBitmap(long station, const std::string& fileName, long width, long alignment) {
  return UnavailableDeviceMethod(
      "CPOSPrinter::PrintBitmap",
      {{"Station", station}, {"FileName", fileName}, {"Width", width}, {"Alignment", alignment}});
}

long CPOSPrinter::RotatePrint(long station, long rotation) {
  return UnavailableDeviceMethod("CPOSPrinter::RotatePrint", {{"Station", station}, {"Rotation", rotation}});
}

long CPOSPrinter::SetBitmap(long bitmapNumber, long station, const std::string& fileName, long width, long alignment) {
  return UnavailableDeviceMethod("CPOSPrinter::SetBitmap", {{"BitmapNumber", bitmapNumber},
                                                            {"Station", station},
                                                            {"FileName", fileName},
                                                            {"Width", width},
                                                            {"Alignment", alignment}});
}

long CPOSPrinter::SetLogo(long location, const std::string& data) {
  return UnavailableDeviceMethod("CPOSPrinter::SetLogo", {{"Location", location}, {"Data", data}});
}

long CPOSPrinter::TransactionPrint(long station, long control) {
  return UnavailableDeviceMethod("CPOSPrinter::TransactionPrint", {{"Station", station}, {"Control", control}});
}

long CPOSPrinter::CompareFirmwareVersion(const std::string& fileName, long*) {
  return UnavailableDeviceMethod("CPOSPrinter::CompareFirmwareVersion", {{"FileName", fileName}});
}

long CPOSPrinter::UpdateFirmware(const std::string& fileName) {
  return UnavailableDeviceMethod("CPOSPrinter::UpdateFirmware", {{"FileName", fileName}});
}

long CPOSPrinter::PrintMemoryBitmap(long station, BSTR* data, long type, long width, long alignment) {
  return UnavailableDeviceMethod(
      "CPOSPrinter::PrintMemoryBitmap",
      {{"Station", station}, {"Data", ByteCount(data)}, {"Type", type}, {"Width", width}, {"Alignment", alignment}});
}

long CPOSPrinter::BeginInsertion(long timeout) {
  return UnsupportedMethod("CPOSPrinter::BeginInsertion", {{"Timeout", timeout}});
}
long CPOSPrinter::BeginRemoval(long timeout) {
  return UnsupportedMethod("CPOSPrinter::BeginRemoval", {{"Timeout", timeout}});
}
long CPOSPrinter::EndInsertion() { return UnsupportedMethod("CPOSPrinter::EndInsertion"); }
long CPOSPrinter::EndRemoval() { return UnsupportedMethod("CPOSPrinter::EndRemoval"); }
long CPOSPrinter::ChangePrintSide(long side) {
  return UnsupportedMethod("CPOSPrinter::ChangePrintSide", {{"Side", side}});
}

long CPOSPrinter::ResetStatistics(BSTR* statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::ResetStatistics", {{"StatisticsBuffer", BstrText(statisticsBuffer)}});
}

long CPOSPrinter::RetrieveStatistics(BSTR* statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::RetrieveStatistics", {{"pStatisticsBuffer", BstrText(statisticsBuffer)}});
}

long CPOSPrinter::UpdateStatistics(const std::string& statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::UpdateStatistics", {{"StatisticsBuffer", statisticsBuffer}});
}

long CPOSPrinter::ClearPrintArea() { return UnsupportedMethod("CPOSPrinter::ClearPrintArea"); }
long CPOSPrinter::PageModePrint(long control) {
  return UnsupportedMethod("CPOSPrinter::PageModePrint", {{"Control", control}});
}

long CPOSPrinter::DrawRuledLine(long station, const std::string& positionList, long lineDirection, long lineWidth,
                                long lineStyle, long lineColor) {
  return UnsupportedMethod("CPOSPrinter::DrawRuledLine", {{"Station", station},
                                                          {"PositionList", positionList},
                                                          {"LineDirection", lineDirection},
                                                          {"LineWidth", lineWidth},
                                                          {"LineStyle", lineStyle},
                                                          {"LineColor", lineColor}});
}

long CPOSPrinter::PrintTwoNormal(long stations, const std::string& data1, const std::string& data2) {
  return UnsupportedMethod("CPOSPrinter::PrintTwoNormal", {{"Stations", stations}, {"Data1", data1}, {"Data2", data2}});
}

}  // namespace rz::opos
