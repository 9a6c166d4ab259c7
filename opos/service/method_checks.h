#pragma once
#include "opos/service/c_pos_printer.h"
#include "opos/service/result_codes.h"

namespace rz::opos {

// The checks the print methods share, each answering the first that fails (0 when all pass).

// Claimed, enabled: 103, 105.
inline long CheckClaimedEnabled(const CPOSPrinter& printer) {
  if (!printer.GetClaimed()) return OPOS_E_NOTCLAIMED;
  if (!printer.Properties().DeviceEnabled) return OPOS_E_DISABLED;
  return OPOS_SUCCESS;
}

// Claimed, enabled, then the station: only a present receipt station prints (106).
inline long CheckReceipt(const CPOSPrinter& printer, long station) {
  if (const long checked = CheckClaimedEnabled(printer); checked != OPOS_SUCCESS) return checked;
  if (station != CRJDevice::kReceipt || !printer.Properties().CapRecPresent) return OPOS_E_ILLEGAL;
  return OPOS_SUCCESS;
}

// Busy (113) while a synchronous caller would wait behind queued output, or whatever the
// mode when `evenAsync`; then the error state (111).
inline long CheckIdle(const CPOSPrinter& printer, bool evenAsync) {
  const long state = printer.GetState();
  if (state == OPOS_S_BUSY && (evenAsync || !printer.Properties().AsyncMode)) return OPOS_E_BUSY;
  if (state == OPOS_S_ERROR) return OPOS_E_FAILURE;
  return OPOS_SUCCESS;
}

}  // namespace rz::opos
