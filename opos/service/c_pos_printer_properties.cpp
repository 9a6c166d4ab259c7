// Property reads and writes of CPOSPrinter by index. The properties that the lifecycle and
// the events change are answered here; every other index answers 0 or an empty text, and a
// write to it leaves ResultCode as it was.
#include <optional>

#include "opos/service/c_pos_printer.h"
#include "opos/service/property_index.h"

namespace rz::opos {

std::optional<long> CPOSPrinter::NumberPropertyValue(long propIndex) const {
  switch (propIndex) {
    case PIDX_Claimed: return properties_.Claimed;
    case PIDX_DeviceEnabled: return properties_.DeviceEnabled;
    case PIDX_FreezeEvents: return properties_.FreezeEvents;
    case PIDX_ResultCode: return properties_.ResultCode;
    case PIDX_ResultCodeExtended: return properties_.ResultCodeExtended;
    case PIDX_State: return GetState();
    case PIDX_PowerState: return GetPowerState();
    case PIDXPtr_CoverOpen: return Conditions().receipt.CoverOpen;
    case PIDXPtr_ErrorStation: return deviceState_.GetErrorStation();
    case PIDXPtr_RecEmpty: return Conditions().receipt.RecEmpty;
    case PIDXPtr_RecNearEnd: return Conditions().receipt.RecNearEnd;
    case PIDXPtr_ErrorLevel: return Conditions().ErrorLevel;
    default: return std::nullopt;
  }
}

long CPOSPrinter::GetPropertyNumber(long propIndex) {
  const PropertyInfo* property = FindNumberProperty(propIndex);
  const std::optional<long> value = property != nullptr ? NumberPropertyValue(propIndex) : std::nullopt;
  if (!value) return 0;
  if (const auto name = PropertyLogName(*property)) {
    WriteLog(kLogInfo, "  " + std::string(*name) + " is " + std::to_string(*value), kKindPropGet);
  }
  return *value;
}

std::string CPOSPrinter::GetPropertyString(long propIndex) {
  if (propIndex != PIDXPtr_ErrorString) return {};
  const std::string text = Conditions().ErrorString;
  WriteLog(kLogInfo, "  ErrorString is " + text, kKindPropGet);
  return text;
}

void CPOSPrinter::SetPropertyNumber(long propIndex, long number) {
  switch (propIndex) {
    case PIDX_DeviceEnabled:
      if (!properties_.Claimed) {
        ExitMethod(OPOS_E_NOTCLAIMED, "SetPropertyNumber");
        return;
      }
      DoDeviceEnabled(number);
      return;
    case PIDX_FreezeEvents:
      DoFreezeEvents(number);
      return;
    default:
      return;
  }
}

void CPOSPrinter::SetPropertyString(long, const std::string&) {}

}  // namespace rz::opos
