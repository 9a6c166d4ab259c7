/*
 * Turns raw printer status bytes into one status code, and a code into print queue bits. Both
 * decoders apply the same rules in the same order to different byte layouts, so a change of
 * priority in one belongs in the other too. With no matching bit the code stays 0.
 */
#include "status_codes.h"

#include "status_block.h"

namespace rz::zenqlm {
namespace {

using namespace rz::monitor;

// Demands every bit of the mask: 0x04 does not match 0x0C.
bool All(std::uint8_t value, std::uint8_t bits) { return (value & bits) == bits; }

}  // namespace

// Later rules win: each one overwrites what an earlier one found.
DecodedStatus DecodeAutoStatus(const std::uint8_t b[4]) {
  DecodedStatus s;
  s.paperNearEnd = All(b[2], 0x03);
  if (s.paperNearEnd) s.code = kStatusPaperNearEnd;
  if (b[0] & 0x08) s.code = kStatusOffline;
  const bool coverOpen = (b[0] & 0x20) != 0;
  // Bytes 20 04 0C 00 (hex) skip this rule because the cover bit is set, become paper end through
  // b[2], and finish as cover open.
  if (!coverOpen && (b[1] & 0x04)) s.code = kStatusPaperLayoutError;
  if (!coverOpen && !(b[1] & 0x04) && (b[1] & 0x40)) s.code = kStatusHeadHot;
  if (All(b[2], 0x0C)) s.code = kStatusPaperEnd;
  if (All(b[1], 0x0C)) s.code = kStatusCutterJam;
  if (coverOpen) s.code = kStatusCoverOpen;
  if (b[1] & 0x20) s.code = kStatusHardwareError;
  return s;
}

DecodedStatus DecodeRealTimeStatus(const std::uint8_t p[4]) {
  DecodedStatus s;
  s.paperNearEnd = All(p[3], 0x0C);
  if (s.paperNearEnd) s.code = kStatusPaperNearEnd;
  if (p[0] & 0x08) s.code = kStatusOffline;
  const bool coverOpen = (p[1] & 0x04) != 0;
  if (!coverOpen && (p[2] & 0x04)) s.code = kStatusPaperLayoutError;
  if (!coverOpen && !(p[2] & 0x04) && (p[2] & 0x40)) s.code = kStatusHeadHot;
  if (All(p[3], 0x60)) s.code = kStatusPaperEnd;
  // p[2] = 0x0C first gives a layout error through bit 0x04, which this rule then replaces.
  if (All(p[2], 0x0C)) s.code = kStatusCutterJam;
  if (coverOpen) s.code = kStatusCoverOpen;
  if (p[2] & 0x20) s.code = kStatusHardwareError;
  return s;
}

std::uint32_t QueueBitsFor(std::int32_t code) {
  switch (code) {
    case kStatusOffline: return 0x80;
    case kStatusCoverOpen: return 0x400280;
    case kStatusPaperEnd: return 0x290;
    case kStatusHeadHot: return 0x280;
    case kStatusPaperLayoutError: return 0x2C0;
    case kStatusCutterJam: return 0x288;
    case kStatusHardwareError: return 0x1080;
    case kStatusCommunicationError: return kQueueNotAvailable;
    // Codes such as paper near end give 0, which clears the queue's status bits when it is
    // written.
    default: return 0;
  }
}

// Offline counts as uncritical although QueueBitsFor still marks the queue for it.
bool IsUncriticalStatus(std::int32_t code) {
  return code == kStatusOnline || code == kStatusPrinting || code == kStatusOffline || code == kStatusPaperNearEnd;
}

}  // namespace rz::zenqlm
