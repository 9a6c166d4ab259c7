// The setters of CPOSPrinter's writable properties, apart from the receipt line metrics
// (c_pos_printer_line_metrics.cpp). Each logs its name and value, checks the value and
// leaves through ExitMethod.
#include "opos/service/c_pos_printer.h"
#include "opos/service/line_metrics.h"
#include "opos/service/map_mode.h"

namespace rz::opos {
namespace {

// RotateSpecial values: normal, right 90, left 90, rotate 180.
constexpr long kRotateNormal = 1;
// 257 is 0x0101, with the turn in the low byte: 1 is right. In the same way 258 is 0x0102, left,
// and 259 is 0x0103, the half turn. RotatePrint's table uses the same values.
constexpr long kRotateRight90 = 257;
constexpr long kRotateLeft90 = 258;
constexpr long kRotateRotate180 = 259;
constexpr long kBinaryConversionMax = 2;  // none, nibble, decimal

// Any value other than 0 is stored as 1, so 5 and -1 both read back as 1. DoFlagWhenIdle relies on
// this when it compares the flag with 1.
long AsFlag(long number) { return number != 0 ? 1 : 0; }

// Both ends belong to the range: with 0 and 2 as limits, 2 passes and 3 or -1 does not.
bool InRange(long number, long low, long high) { return number >= low && number <= high; }

}  // namespace

// There is no claim or enable check here; SetPropertyNumber makes it before the call. Rotated
// prints and transactions read the flag when they are ended, so the value at that moment decides
// how the whole buffer is sent.
long CPOSPrinter::DoAsyncMode(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoAsyncMode";
  EnterMethod(kName, {{"Number", number}});
  properties_.AsyncMode = AsFlag(number);
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoBinaryConversion(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoBinaryConversion";
  EnterMethod(kName, {{"Number", number}});
  // The check precedes the assignment, so a refused number leaves the earlier conversion in force.
  if (!InRange(number, 0, kBinaryConversionMax)) return ExitMethod(OPOS_E_ILLEGAL, kName);
  properties_.BinaryConversion = number;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoPowerNotify(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoPowerNotify";
  EnterMethod(kName, {{"Number", number}});
  // All three must hold: the device is still disabled, CapPowerReporting is 1, and the number is 0
  // or 1. Once the device is enabled, even writing the present value again is refused.
  if (GetDeviceEnabled() != 0 || properties_.CapPowerReporting != 1 || !InRange(number, 0, 1)) {
    return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
  properties_.PowerNotify = number;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoCharacterSet(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoCharacterSet";
  EnterMethod(kName, {{"Number", number}});
  // The number is checked and stored through the same cast, so the value that passed is the value
  // kept. On Windows, where long has 32 bits, the cast loses nothing.
  if (!IsSettableCharacterSet(properties_.CharacterSetList, static_cast<std::int32_t>(number))) {
    return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
  // CRJDevice::Send reads this when it measures the line width, so the new set counts for blocks
  // sent from now on, not for those already queued.
  properties_.CharacterSet = static_cast<std::int32_t>(number);
  return ExitMethod(OPOS_SUCCESS, kName);
}

// While idle the notice is queued at once; otherwise the output path delivers it when the
// queues run empty.
long CPOSPrinter::DoFlagWhenIdle(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoFlagWhenIdle";
  EnterMethod(kName, {{"Number", number}});
  properties_.FlagWhenIdle = AsFlag(number);
  if (properties_.FlagWhenIdle == 1 && GetState() == OPOS_S_IDLE) {
    AddEvent(std::make_unique<CStatusUpdateEvent>(PTR_SUE_IDLE));
    // The request is used up by one notice: after a write of 1 while idle the property reads 0,
    // and another notice needs another write.
    properties_.FlagWhenIdle = 0;
  }
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoMapMode(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoMapMode";
  EnterMethod(kName, {{"Number", number}});
  if (!InRange(number, kMapModeDots, kMapModeMetric)) return ExitMethod(OPOS_E_ILLEGAL, kName);
  // Only the mode changes here; the receipt line height, spacing and width keep their values in
  // dots.
  properties_.MapMode = number;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoRecLetterQuality(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoRecLetterQuality";
  EnterMethod(kName, {{"Number", number}});
  properties_.RecLetterQuality = AsFlag(number);
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoRotateSpecial(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoRotateSpecial";
  EnterMethod(kName, {{"Number", number}});
  // The four values are compared one by one because they do not form a range: 2 to 256 lie between
  // the first two and are refused.
  if (number != kRotateNormal && number != kRotateRight90 && number != kRotateLeft90 && number != kRotateRotate180) {
    return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
  properties_.RotateSpecial = number;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoMapCharacterSet(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoMapCharacterSet";
  EnterMethod(kName, {{"Number", number}});
  properties_.MapCharacterSet = AsFlag(number);
  return ExitMethod(OPOS_SUCCESS, kName);
}

// Stands in for the setters of properties that cannot be written. It logs the attempt under the
// name of the calling setter, stores nothing and answers OPOS_E_ILLEGAL whatever the number, even
// one equal to the present value.
long CPOSPrinter::RefuseSetter(std::string_view setterName, long number) {
  EnterMethod(setterName, {{"Number", number}});
  return ExitMethod(OPOS_E_ILLEGAL, setterName);
}

// Each of these one-line setters gives the setter table a member function to point to and passes
// its own name for the log. To make such a property writable, replace its body; the table entry
// can stay.
long CPOSPrinter::DoCartridgeNotify(long n) { return RefuseSetter("CPOSPrinter::DoCartridgeNotify", n); }
long CPOSPrinter::DoJrnLetterQuality(long n) { return RefuseSetter("CPOSPrinter::DoJrnLetterQuality", n); }
long CPOSPrinter::DoJrnLineChars(long n) { return RefuseSetter("CPOSPrinter::DoJrnLineChars", n); }
long CPOSPrinter::DoJrnLineHeight(long n) { return RefuseSetter("CPOSPrinter::DoJrnLineHeight", n); }
long CPOSPrinter::DoJrnLineSpacing(long n) { return RefuseSetter("CPOSPrinter::DoJrnLineSpacing", n); }
long CPOSPrinter::DoJrnCurrentCartridge(long n) { return RefuseSetter("CPOSPrinter::DoJrnCurrentCartridge", n); }
// The receipt line height can be read, converted from dots by NumberPropertyValue, but a write is
// refused, unlike RecLineChars and RecLineSpacing, whose setters are kept elsewhere.
long CPOSPrinter::DoRecLineHeight(long n) { return RefuseSetter("CPOSPrinter::DoRecLineHeight", n); }
long CPOSPrinter::DoRecCurrentCartridge(long n) { return RefuseSetter("CPOSPrinter::DoRecCurrentCartridge", n); }
long CPOSPrinter::DoSlpLetterQuality(long n) { return RefuseSetter("CPOSPrinter::DoSlpLetterQuality", n); }
long CPOSPrinter::DoSlpLineChars(long n) { return RefuseSetter("CPOSPrinter::DoSlpLineChars", n); }
long CPOSPrinter::DoSlpLineHeight(long n) { return RefuseSetter("CPOSPrinter::DoSlpLineHeight", n); }
long CPOSPrinter::DoSlpLineSpacing(long n) { return RefuseSetter("CPOSPrinter::DoSlpLineSpacing", n); }
long CPOSPrinter::DoSlpCurrentCartridge(long n) { return RefuseSetter("CPOSPrinter::DoSlpCurrentCartridge", n); }
// The page-mode setters refuse in the same way as the page-mode methods, which are not supported
// either.
long CPOSPrinter::DoPageModeHorizontalPosition(long n) {
  return RefuseSetter("CPOSPrinter::DoPageModeHorizontalPosition", n);
}
long CPOSPrinter::DoPageModePrintDirection(long n) { return RefuseSetter("CPOSPrinter::DoPageModePrintDirection", n); }
long CPOSPrinter::DoPageModeStation(long n) { return RefuseSetter("CPOSPrinter::DoPageModeStation", n); }
long CPOSPrinter::DoPageModeVerticalPosition(long n) {
  return RefuseSetter("CPOSPrinter::DoPageModeVerticalPosition", n);
}

// Written out because RefuseSetter takes only a number. The text is logged and refused without
// being parsed, so an empty text fails as well.
long CPOSPrinter::DoPageModePrintArea(const std::string& text) {
  constexpr std::string_view kName = "CPOSPrinter::DoPageModePrintArea";
  EnterMethod(kName, {{"String", std::string_view(text)}});
  return ExitMethod(OPOS_E_ILLEGAL, kName);
}

}  // namespace rz::opos
