// The OPOS methods of CPOSPrinter outside printing (c_pos_printer_print.cpp). Each is logged
// on entry and leaves through ExitMethod.
#include <string>

#include "opos/service/c_pos_printer.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

// Answers the methods this printer does not offer: slip insertion and removal, changing the print
// side, statistics and printing on two stations. Each hands its name and arguments to
// UnsupportedMethod and returns that result, without touching the station or the link. BstrText
// turns a statistics buffer into text for this; it takes the length from the BSTR itself, and a
// null pointer or null BSTR gives an empty string.
std::string BstrText(const BSTR* text) {
  if (text == nullptr || *text == nullptr) return {};
  return win32::Utf16ToAnsi(std::wstring_view(*text, SysStringLen(*text)));
}

}  // namespace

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

long CPOSPrinter::ResetStatistics(const BSTR* statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::ResetStatistics", {{"StatisticsBuffer", BstrText(statisticsBuffer)}});
}

// The buffer is only read, for the argument list; the caller's BSTR is neither replaced nor freed.
long CPOSPrinter::RetrieveStatistics(BSTR* statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::RetrieveStatistics", {{"pStatisticsBuffer", BstrText(statisticsBuffer)}});
}

long CPOSPrinter::UpdateStatistics(const std::string& statisticsBuffer) {
  return UnsupportedMethod("CPOSPrinter::UpdateStatistics", {{"StatisticsBuffer", statisticsBuffer}});
}

long CPOSPrinter::PrintTwoNormal(long stations, const std::string& data1, const std::string& data2) {
  return UnsupportedMethod("CPOSPrinter::PrintTwoNormal", {{"Stations", stations}, {"Data1", data1}, {"Data2", data2}});
}

}  // namespace rz::opos
