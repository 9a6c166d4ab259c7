/*
 * Translates a status code into a change of the receipt conditions and the event value to queue.
 * The conditions are updated in place, while a new PowerState is only returned, for the caller to
 * store.
 */
#include "opos/service/status_update.h"

#include "opos/link/status_block.h"

namespace rz::opos {

std::optional<StatusUpdateEffect> ApplyStatusCode(ReceiptConditions& conditions, std::int32_t code,
                                                  std::int32_t powerNotify) {
  switch (code) {
    case kStatusCoverOpen:
      conditions.CoverOpen = 1;
      return StatusUpdateEffect{11, {}};
    case kStatusCoverClosed:
      conditions.CoverOpen = 0;
      return StatusUpdateEffect{12, {}};
    // Near end implies that paper is still there, so an earlier empty state is cleared.
    case kStatusNearEnd:
      conditions.RecNearEnd = 1;
      conditions.RecEmpty = 0;
      return StatusUpdateEffect{25, {}};
    // RecNearEnd keeps its value here; the paper-present code clears both flags.
    case kStatusPaperEmpty:
      conditions.RecEmpty = 1;
      return StatusUpdateEffect{24, {}};
    case kStatusPaperPresent:
      conditions.RecNearEnd = 0;
      conditions.RecEmpty = 0;
      return StatusUpdateEffect{26, {}};
    case kStatusCutterJam:
      return StatusUpdateEffect{62, {}};
    case kStatusCutterJamCleared:
      return StatusUpdateEffect{63, {}};
    // An empty result means that there is no event to queue and no PowerState to change.
    case kStatusPowerOff:
      if (powerNotify != 1) return std::nullopt;
      return StatusUpdateEffect{kPowerOffOffline, kPowerOffOffline};
    case kStatusPowerOnline:
      if (powerNotify != 1) return std::nullopt;
      return StatusUpdateEffect{kPowerOnline, kPowerOnline};
    default:
      return std::nullopt;
  }
}

}  // namespace rz::opos
