/*
 * Turns a numeric property index into a pointer to the PrinterProperties member that holds its
 * value, so a property can be read by number without a long switch. Two constant tables, one for
 * numbers and one for strings, pair indexes with members. NumberMember and StringMember each hand
 * their table to the same binary search, Lookup, which depends on ascending order; the
 * static_asserts check that order at compile time. The code holds no mutable state, and a caller
 * applies the returned pointer to its own PrinterProperties object.
 */
#include "opos/service/property_members.h"

#include <algorithm>
#include <array>

namespace rz::opos {
namespace {

using P = PrinterProperties;

// A pointer to member names a field without naming an object, so the entry is a compile-time
// constant and one table serves any number of PrinterProperties instances.
struct NumberEntry {
  std::int32_t index;
  P::Long P::*member;
};

// Kept apart from NumberEntry because the member type differs. The field names index and member
// must stay the same in both structs, since Lookup and kByIndex use them by name on either table.
struct StringEntry {
  std::int32_t index;
  std::string P::*member;
};

// In ascending index order.
constexpr std::array kNumbers = {
    NumberEntry{1, &P::Claimed},
    NumberEntry{3, &P::DeviceEnabled},
    NumberEntry{4, &P::FreezeEvents},
    NumberEntry{5, &P::OutputID},
    NumberEntry{6, &P::ResultCode},
    NumberEntry{7, &P::ResultCodeExtended},
    NumberEntry{8, &P::ServiceObjectVersion},
    NumberEntry{11, &P::BinaryConversion},
    NumberEntry{13, &P::PowerNotify},
    NumberEntry{501, &P::CapPowerReporting},
    NumberEntry{502, &P::CapStatisticsReporting},
    NumberEntry{503, &P::CapUpdateStatistics},
    NumberEntry{504, &P::CapCompareFirmwareVersion},
    NumberEntry{505, &P::CapUpdateFirmware},
    NumberEntry{8001, &P::AsyncMode},
    NumberEntry{8002, &P::CharacterSet},
    NumberEntry{8005, &P::FlagWhenIdle},
    NumberEntry{8006, &P::JrnEmpty},
    NumberEntry{8007, &P::JrnLetterQuality},
    NumberEntry{8008, &P::JrnLineChars},
    NumberEntry{8009, &P::JrnLineHeight},
    NumberEntry{8010, &P::JrnLineSpacing},
    NumberEntry{8011, &P::JrnLineWidth},
    NumberEntry{8012, &P::JrnNearEnd},
    NumberEntry{8013, &P::MapMode},
    NumberEntry{8015, &P::RecLetterQuality},
    NumberEntry{8016, &P::RecLineChars},
    NumberEntry{8024, &P::SlpEmpty},
    NumberEntry{8025, &P::SlpLetterQuality},
    NumberEntry{8026, &P::SlpLineChars},
    NumberEntry{8027, &P::SlpLineHeight},
    NumberEntry{8028, &P::SlpLinesNearEndToEnd},
    NumberEntry{8029, &P::SlpLineSpacing},
    NumberEntry{8030, &P::SlpLineWidth},
    NumberEntry{8031, &P::SlpMaxLines},
    NumberEntry{8032, &P::SlpNearEnd},
    NumberEntry{8033, &P::SlpSidewaysMaxChars},
    NumberEntry{8034, &P::SlpSidewaysMaxLines},
    NumberEntry{8036, &P::RotateSpecial},
    NumberEntry{8037, &P::CartridgeNotify},
    NumberEntry{8038, &P::JrnCartridgeState},
    NumberEntry{8039, &P::JrnCurrentCartridge},
    NumberEntry{8040, &P::RecCartridgeState},
    NumberEntry{8041, &P::RecCurrentCartridge},
    NumberEntry{8042, &P::SlpPrintSide},
    NumberEntry{8043, &P::SlpCartridgeState},
    NumberEntry{8044, &P::SlpCurrentCartridge},
    NumberEntry{8045, &P::MapCharacterSet},
    NumberEntry{8046, &P::PageModeDescriptor},
    NumberEntry{8047, &P::PageModeHorizontalPosition},
    NumberEntry{8048, &P::PageModePrintDirection},
    NumberEntry{8049, &P::PageModeStation},
    NumberEntry{8050, &P::PageModeVerticalPosition},
    NumberEntry{8501, &P::CapConcurrentJrnRec},
    NumberEntry{8502, &P::CapConcurrentJrnSlp},
    NumberEntry{8503, &P::CapConcurrentRecSlp},
    NumberEntry{8504, &P::CapCoverSensor},
    NumberEntry{8505, &P::CapJrn2Color},
    NumberEntry{8506, &P::CapJrnBold},
    NumberEntry{8507, &P::CapJrnDhigh},
    NumberEntry{8508, &P::CapJrnDwide},
    NumberEntry{8509, &P::CapJrnDwideDhigh},
    NumberEntry{8510, &P::CapJrnEmptySensor},
    NumberEntry{8511, &P::CapJrnItalic},
    NumberEntry{8512, &P::CapJrnNearendSensor},
    NumberEntry{8513, &P::CapJrnPresent},
    NumberEntry{8514, &P::CapJrnUnderline},
    NumberEntry{8515, &P::CapRec2Color},
    NumberEntry{8516, &P::CapRecBarcode},
    NumberEntry{8517, &P::CapRecBitmap},
    NumberEntry{8518, &P::CapRecBold},
    NumberEntry{8519, &P::CapRecDhigh},
    NumberEntry{8520, &P::CapRecDwide},
    NumberEntry{8521, &P::CapRecDwideDhigh},
    NumberEntry{8522, &P::CapRecEmptySensor},
    NumberEntry{8523, &P::CapRecItalic},
    NumberEntry{8524, &P::CapRecLeft90},
    NumberEntry{8525, &P::CapRecNearendSensor},
    NumberEntry{8526, &P::CapRecPaperCut},
    NumberEntry{8527, &P::CapRecPresent},
    NumberEntry{8528, &P::CapRecRight90},
    NumberEntry{8529, &P::CapRecRotate180},
    NumberEntry{8530, &P::CapRecStamp},
    NumberEntry{8531, &P::CapRecUnderline},
    NumberEntry{8532, &P::CapSlp2Color},
    NumberEntry{8533, &P::CapSlpBarcode},
    NumberEntry{8534, &P::CapSlpBitmap},
    NumberEntry{8535, &P::CapSlpBold},
    NumberEntry{8536, &P::CapSlpDhigh},
    NumberEntry{8537, &P::CapSlpDwide},
    NumberEntry{8538, &P::CapSlpDwideDhigh},
    NumberEntry{8539, &P::CapSlpEmptySensor},
    NumberEntry{8540, &P::CapSlpFullslip},
    NumberEntry{8541, &P::CapSlpItalic},
    NumberEntry{8542, &P::CapSlpLeft90},
    NumberEntry{8543, &P::CapSlpNearEndSensor},
    NumberEntry{8544, &P::CapSlpPresent},
    NumberEntry{8545, &P::CapSlpRight90},
    NumberEntry{8546, &P::CapSlpRotate180},
    NumberEntry{8547, &P::CapSlpUnderline},
    NumberEntry{8548, &P::CapCharacterSet},
    NumberEntry{8549, &P::CapTransaction},
    NumberEntry{8550, &P::CapJrnCartridgeSensor},
    NumberEntry{8551, &P::CapJrnColor},
    NumberEntry{8552, &P::CapRecCartridgeSensor},
    NumberEntry{8553, &P::CapRecColor},
    NumberEntry{8555, &P::CapSlpBothSidesPrint},
    NumberEntry{8556, &P::CapSlpCartridgeSensor},
    NumberEntry{8557, &P::CapSlpColor},
    NumberEntry{8558, &P::CapMapCharacterSet},
    NumberEntry{8559, &P::CapConcurrentPageMode},
    NumberEntry{8560, &P::CapRecPageMode},
    NumberEntry{8561, &P::CapSlpPageMode},
    NumberEntry{8562, &P::CapRecRuledLine},
    NumberEntry{8563, &P::CapSlpRuledLine},
};

// Also in ascending order. The indexes here start at 1000001, well above the last one in kNumbers
// (8563), so no index is found in both tables. Gaps such as 1008005 are allowed; a lookup of one
// gives nullptr.
constexpr std::array kStrings = {
    StringEntry{1000001, &P::CheckHealthText},
    StringEntry{1000002, &P::DeviceDescription},
    StringEntry{1000003, &P::DeviceName},
    StringEntry{1000004, &P::ServiceObjectDescription},
    StringEntry{1008001, &P::CharacterSetList},
    StringEntry{1008002, &P::JrnLineCharsList},
    StringEntry{1008003, &P::RecLineCharsList},
    StringEntry{1008004, &P::SlpLineCharsList},
    StringEntry{1008006, &P::FontTypefaceList},
    StringEntry{1008007, &P::RecBarCodeRotationList},
    StringEntry{1008008, &P::SlpBarCodeRotationList},
    StringEntry{1008009, &P::RecBitmapRotationList},
    StringEntry{1008010, &P::SlpBitmapRotationList},
    StringEntry{1008011, &P::PageModeArea},
    StringEntry{1008012, &P::PageModePrintArea},
};

// The return type follows the table: decltype of the unparenthesised member access gives the
// declared type of the field, without const or reference. It is therefore a pointer to a Long
// member for kNumbers and to a std::string member for kStrings.
template <typename Table>
auto Lookup(const Table& table, std::int32_t index) -> decltype(table.front().member) {
  // Finds the first entry whose index is not below the wanted one, which need not be a match: for
  // 2 in kNumbers it stops at the entry for 3, and for 8564 it gives end().
  const auto found = std::lower_bound(table.begin(), table.end(), index,
                                      [](const auto& entry, std::int32_t wanted) { return entry.index < wanted; });
  // The end test has to come first, because end() must not be dereferenced. The equality test then
  // turns a near miss, such as 2 landing on 3, into nullptr.
  return found != table.end() && found->index == index ? found->member : nullptr;
}

// Must express the same order as the comparison in Lookup, or the checks below would prove nothing
// about the search.
constexpr auto kByIndex = [](const auto& a, const auto& b) { return a.index < b.index; };
// An entry inserted out of order stops the build here instead of making some indexes unfindable at
// run time. Equal neighbours still count as sorted, and Lookup would then return the first of
// them, so a new entry needs an index of its own.
static_assert(std::is_sorted(kNumbers.begin(), kNumbers.end(), kByIndex));
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(), kByIndex));

}  // namespace

// Test the result against nullptr before applying it to an object. A string index such as 1000001
// also gives nullptr here, since it lies past the end of this table.
P::Long P::*NumberMember(std::int32_t index) { return Lookup(kNumbers, index); }

// Works like NumberMember on the other table: 1008011 gives PageModeArea, while a numeric index
// such as 8001 stops at the first entry, fails the equality test and gives nullptr.
std::string P::*StringMember(std::int32_t index) { return Lookup(kStrings, index); }

}  // namespace rz::opos
