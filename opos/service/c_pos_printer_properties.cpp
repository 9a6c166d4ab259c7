// Property reads and writes of CPOSPrinter by index. A read of an answered index logs its
// value; an unknown index answers 0 or an empty text, and a write to it leaves ResultCode
// as it was.
#include <array>
#include <optional>

#include "opos/service/c_pos_printer.h"
#include "opos/service/property_index.h"
#include "opos/service/property_members.h"

namespace rz::opos {
namespace {

// The writes SetPropertyNumber hands to a setter without checks of its own.
struct SetterEntry {
  // The index is compared as a number with the caller's long, and FindSetter takes the first
  // match, so a second entry for the same index would not be reached.
  std::int32_t index;
  // SetPropertyNumber drops the long a setter returns; the outcome of a write is what the setter
  // hands to ExitMethod.
  long (CPOSPrinter::*setter)(long);
};

// Setters that refuse every value are listed too, such as DoJrnLineChars. Without its entry, a
// write to such a property would end silently instead of leaving with OPOS_E_ILLEGAL.
constexpr std::array kSetters = {
    SetterEntry{PIDX_BinaryConversion, &CPOSPrinter::DoBinaryConversion},
    SetterEntry{PIDX_PowerNotify, &CPOSPrinter::DoPowerNotify},
    SetterEntry{PIDXPtr_JrnLetterQuality, &CPOSPrinter::DoJrnLetterQuality},
    SetterEntry{PIDXPtr_JrnLineChars, &CPOSPrinter::DoJrnLineChars},
    SetterEntry{PIDXPtr_JrnLineHeight, &CPOSPrinter::DoJrnLineHeight},
    SetterEntry{PIDXPtr_JrnLineSpacing, &CPOSPrinter::DoJrnLineSpacing},
    SetterEntry{PIDXPtr_MapMode, &CPOSPrinter::DoMapMode},
    SetterEntry{PIDXPtr_RecLetterQuality, &CPOSPrinter::DoRecLetterQuality},
    SetterEntry{PIDXPtr_RecLineChars, &CPOSPrinter::DoRecLineChars},
    SetterEntry{PIDXPtr_RecLineHeight, &CPOSPrinter::DoRecLineHeight},
    SetterEntry{PIDXPtr_RecLineSpacing, &CPOSPrinter::DoRecLineSpacing},
    SetterEntry{PIDXPtr_SlpLetterQuality, &CPOSPrinter::DoSlpLetterQuality},
    SetterEntry{PIDXPtr_SlpLineChars, &CPOSPrinter::DoSlpLineChars},
    SetterEntry{PIDXPtr_SlpLineHeight, &CPOSPrinter::DoSlpLineHeight},
    SetterEntry{PIDXPtr_SlpLineSpacing, &CPOSPrinter::DoSlpLineSpacing},
    SetterEntry{PIDXPtr_RotateSpecial, &CPOSPrinter::DoRotateSpecial},
    SetterEntry{PIDXPtr_CartridgeNotify, &CPOSPrinter::DoCartridgeNotify},
    SetterEntry{PIDXPtr_JrnCurrentCartridge, &CPOSPrinter::DoJrnCurrentCartridge},
    SetterEntry{PIDXPtr_RecCurrentCartridge, &CPOSPrinter::DoRecCurrentCartridge},
    SetterEntry{PIDXPtr_SlpCurrentCartridge, &CPOSPrinter::DoSlpCurrentCartridge},
    SetterEntry{PIDXPtr_MapCharacterSet, &CPOSPrinter::DoMapCharacterSet},
    SetterEntry{PIDXPtr_PageModeHorizontalPosition, &CPOSPrinter::DoPageModeHorizontalPosition},
    SetterEntry{PIDXPtr_PageModePrintDirection, &CPOSPrinter::DoPageModePrintDirection},
    SetterEntry{PIDXPtr_PageModeStation, &CPOSPrinter::DoPageModeStation},
    SetterEntry{PIDXPtr_PageModeVerticalPosition, &CPOSPrinter::DoPageModeVerticalPosition},
};

// The writes that need a claimed and enabled device.
constexpr std::array kEnabledSetters = {
    SetterEntry{PIDXPtr_AsyncMode, &CPOSPrinter::DoAsyncMode},
    SetterEntry{PIDXPtr_CharacterSet, &CPOSPrinter::DoCharacterSet},
    SetterEntry{PIDXPtr_FlagWhenIdle, &CPOSPrinter::DoFlagWhenIdle},
};

// A template because the two tables are std::array types of different lengths. It compares entry
// by entry, so the order of a table carries no meaning.
template <typename Table>
long (CPOSPrinter::*FindSetter(const Table& table, long propIndex))(long) {
  for (const SetterEntry& entry : table) {
    if (entry.index == propIndex) return entry.setter;
  }
  // Null means the index is not in this table; SetPropertyNumber then tries the next table or does
  // nothing.
  return nullptr;
}

}  // namespace

// Values that are not a plain member: kept in guarded fields, held in dots, or computed.
std::optional<long> CPOSPrinter::NumberPropertyValue(long propIndex) const {
  // GetPropertyNumber asks here only for an index that has no plain member. An empty optional
  // differs from a value of 0: it sends the caller on to ComputedPropertyValue.
  switch (propIndex) {
    case PIDX_State: return GetState();
    case PIDX_PowerState: return GetPowerState();
    case PIDXPtr_CoverOpen: return Conditions().receipt.CoverOpen;
    case PIDXPtr_ErrorStation: return deviceState_.GetErrorStation();
    case PIDXPtr_RecEmpty: return Conditions().receipt.RecEmpty;
    case PIDXPtr_RecNearEnd: return Conditions().receipt.RecNearEnd;
    case PIDXPtr_ErrorLevel: return Conditions().ErrorLevel;
    case PIDXPtr_CapRecMarkFeed: return GetModelFeatureFlags();
    // The receipt line metrics are stored in dots and converted at each read, so the stored number
    // and the reported one can differ.
    case PIDXPtr_RecLineHeight: return ConvertFromDots(properties_.RecLineHeight);
    case PIDXPtr_RecLineSpacing: return ConvertFromDots(properties_.RecLineSpacing);
    case PIDXPtr_RecLineWidth: return ConvertFromDots(properties_.RecLineWidth);
    default: return std::nullopt;
  }
}

// The value comes from the first source that has one: the plain member, then NumberPropertyValue,
// then ComputedPropertyValue. A property added without a member needs a case in one of the last
// two, or it reads as 0.
long CPOSPrinter::GetPropertyNumber(long propIndex) {
  const PropertyInfo* property = FindNumberProperty(propIndex);
  if (property == nullptr) return 0;
  const auto member = NumberMember(propIndex);
  // A member holding 0 still fills the optional, so a genuine 0 does not fall through to
  // ComputedPropertyValue.
  std::optional<long> value = member != nullptr ? properties_.*member : NumberPropertyValue(propIndex);
  if (!value) value = ComputedPropertyValue(propIndex);
  // A known index that no source answers gives 0 without a log line, which the caller cannot tell
  // from a real 0.
  if (!value) return 0;
  // A property for which PropertyLogName gives no name is returned without being logged.
  if (const auto name = PropertyLogName(*property)) {
    WriteLog(kLogInfo, "  " + std::string(*name) + " is " + std::to_string(*value), kKindPropGet);
  }
  // A plain member is read again: a change made while the line was written is what counts.
  return member != nullptr ? properties_.*member : *value;
}

std::string CPOSPrinter::GetPropertyString(long propIndex) {
  const PropertyInfo* property = FindStringProperty(propIndex);
  if (property == nullptr) return {};
  const auto member = StringMember(propIndex);
  // Every accepted text index without a member answers with the ErrorString of the current
  // conditions. A new text property therefore needs its member entry, or it would read as the
  // error text.
  const std::string text = member != nullptr ? properties_.*member : Conditions().ErrorString;
  WriteLog(kLogInfo, "  " + std::string(property->name) + " is " + text, kKindPropGet);
  return text;
}

// The index is matched in stages from the strictest need to the loosest: DeviceEnabled and
// FreezeEvents by themselves, then the table that needs an enabled device, then the setters that
// check for themselves.
void CPOSPrinter::SetPropertyNumber(long propIndex, long number) {
  constexpr std::string_view kName = "SetPropertyNumber";
  // Enabling asks only for the claim. CheckClaimedAndEnabled would not do here, since the device
  // is still disabled when this write is meant to enable it.
  if (propIndex == PIDX_DeviceEnabled) {
    if (!properties_.Claimed) {
      ExitMethod(OPOS_E_NOTCLAIMED, kName);
      return;
    }
    DoDeviceEnabled(number);
    return;
  }
  if (propIndex == PIDX_FreezeEvents) {
    DoFreezeEvents(number);
    return;
  }
  if (const auto setter = FindSetter(kEnabledSetters, propIndex)) {
    // The check comes before the setter runs, so a refused write leaves the property unchanged,
    // and the refusal is reported under this method's name rather than the setter's.
    const long checked = CheckClaimedAndEnabled();
    if (checked != OPOS_SUCCESS) {
      ExitMethod(checked, kName);
      return;
    }
    (this->*setter)(number);
    return;
  }
  if (const auto setter = FindSetter(kSetters, propIndex)) (this->*setter)(number);
}

void CPOSPrinter::SetPropertyString(long propIndex, const std::string& text) {
  // DoPageModePrintArea itself refuses every text, so no text property changes through this
  // method.
  if (propIndex == PIDXPtr_PageModePrintArea) DoPageModePrintArea(text);
}

}  // namespace rz::opos
