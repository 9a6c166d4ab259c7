/*
 * Ranks the printer's status flags, the model options and the power state into one error code, and
 * derives the result codes, text, level and station that go with it. The functions keep no state.
 * MapErrorToResultCode takes an already ranked type; the other three read the flags afresh, so
 * each applies its own order and conditions.
 */
#include "opos/link/error_types.h"

#include "opos/link/output_request.h"
#include "opos/service/resource_ids.h"
#include "opos/service/result_codes.h"

namespace rz::opos {

std::int32_t ErrorTypeOf(const StatusFlags& flags, const StatusOptions& options, std::int32_t powerState) {
  if (flags.fatal) return kErrorFatal;
  if (powerState == kPowerOffOffline) return kErrorPowerOff;
  if (flags.cutterJam) return kErrorCutterJam;
  if (flags.headHot) return kErrorHeadHot;
  if (flags.coverOpen) return kErrorCoverOpen;
  if (flags.paperEnd) return kErrorPaperEnd;
  // With neither condition met the flag is passed over and the type stays kErrorNone.
  const bool layoutCounts = options.family == DeviceFamily::Km66d || options.blackMarkEnabled;
  if (flags.paperLayout && layoutCounts) return kErrorPaperLayout;
  return kErrorNone;
}

ResultCodes MapErrorToResultCode(std::int32_t errorType) {
  switch (errorType) {
    case kErrorNone: return {OPOS_SUCCESS, 0};
    case kErrorPaperEnd: return {OPOS_E_EXTENDED, 203};
    case kErrorCoverOpen: return {OPOS_E_EXTENDED, 201};
    case kErrorFatal: return {OPOS_E_EXTENDED, 10003};
    case kErrorPowerOff: return {OPOS_E_NOHARDWARE, 0};
    case kErrorPaperLayout: return {OPOS_E_EXTENDED, 10001};
    case kErrorCutterJam: return {OPOS_E_EXTENDED, 10008};
    case kErrorTimeout: return {OPOS_E_TIMEOUT, 0};
    case kErrorHeadHot: return {OPOS_E_EXTENDED, 10006};
    case kErrorRequestWithdrawn: return {OPOS_E_BUSY, 0};
    default: return {OPOS_E_FAILURE, 0};
  }
}

// The order decides which text wins: with coverOpen and fatal both set this gives the cover text,
// while ErrorTypeOf gives kErrorFatal.
int ErrorTextIdOf(const StatusFlags& flags, const StatusOptions& options, std::int32_t powerState) {
  if (flags.paperLayout && options.blackMarkEnabled) return IDS_ERROR_PAPER_LAYOUT;
  if (flags.paperEnd) return IDS_ERROR_PAPER_END;
  if (flags.coverOpen) return IDS_ERROR_COVER_OPEN;
  if (flags.headHot) return IDS_ERROR_HEAD_HOT;
  if (flags.cutterJam) return IDS_ERROR_CUTTER_JAM;
  if (powerState == kPowerOffOffline) return IDS_ERROR_POWER_OFF;
  if (flags.fatal) return IDS_ERROR_FATAL;
  return 0;
}

std::int32_t ErrorLevelOf(const StatusFlags& flags, std::int32_t powerState) {
  if (flags.fatal) return 3;
  // paperLayout counts here whatever the options say, so the level can be 2 while ErrorTypeOf
  // returns kErrorNone.
  if (flags.coverOpen || flags.paperEnd || flags.paperLayout || flags.headHot || flags.cutterJam ||
      powerState == kPowerOffOffline) {
    return 2;
  }
  return 1;
}

std::int32_t ErrorStationOf(const StatusFlags& flags) { return flags.AnyError() ? 2 : 0; }

}  // namespace rz::opos
