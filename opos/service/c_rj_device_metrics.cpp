// The receipt station's line metrics: the font for a RecLineChars, lines to the cutter and
// the sideways limits, for the paper of the owner's device entry.
#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/device_names.h"
#include "opos/service/line_metrics.h"

namespace rz::opos {
namespace {

// Pairs the line characters setting with whether the registry name is a KM66D one; the three
// metric choices below depend on both. The owner is dereferenced, so their callers need one.
LineClass LineClassOf(const CPOSPrinter& owner, const std::string& lineCharacters) {
  return {lineCharacters, IsKm66dDevice(owner.DeviceRegistryName())};
}

}  // namespace

// The four pointers are both input and output: their values form the current metrics, then receive
// the chosen ones. For the receipt station they must all be valid; for another station nothing is
// read or written.
void CRJDevice::ComputeLineChars(long station, long* recLineWidth, const std::string& recLineCharsList, long requested,
                                 const std::string& lineCharacters, long* recLineHeight, long* recLineChars,
                                 long* recLineSpacing) {
  if (station != kReceipt) return;
  const LineMetrics current{static_cast<std::int32_t>(*recLineChars), static_cast<std::int32_t>(*recLineHeight),
                            static_cast<std::int32_t>(*recLineSpacing), static_cast<std::int32_t>(*recLineWidth),
                            static_cast<std::int32_t>(fontNumber_)};
  const LineMetrics chosen = ChooseLineChars(recLineCharsList, static_cast<std::int32_t>(requested),
                                             LineClassOf(*owner_, lineCharacters), current);
  // The chosen font is kept as well as the metrics, because later translation and the sideways
  // limits below read fontNumber_.
  fontNumber_ = chosen.fontNumber;
  *recLineHeight = chosen.lineHeight;
  *recLineChars = chosen.lineChars;
  *recLineSpacing = chosen.lineSpacing;
  *recLineWidth = chosen.lineWidth;
}

// Only the spacing in dots enters the result; TakeTranslationValues calls this with
// RecLineSpacing.
long CRJDevice::ComputeLinesToPaperCut(long spacingDots) const {
  return LinesToPaperCut(static_cast<std::int32_t>(spacingDots));
}

// Character count, height and spacing come from the caller, but the line width is the owner's
// present RecLineWidth and the font the one last chosen by ComputeLineChars, so call that first
// after a change.
long CRJDevice::ComputeSidewaysMaxLines(const std::string& lineCharacters, long lineChars, long lineHeightDots,
                                        long lineSpacingDots) const {
  const LineMetrics metrics{static_cast<std::int32_t>(lineChars), static_cast<std::int32_t>(lineHeightDots),
                            static_cast<std::int32_t>(lineSpacingDots), owner_->Properties().RecLineWidth,
                            static_cast<std::int32_t>(fontNumber_)};
  return SidewaysMaxLines(LineClassOf(*owner_, lineCharacters), metrics);
}

long CRJDevice::ComputeSidewaysMaxChars(const std::string& lineCharacters, long lineChars) const {
  // Two-colour paper counts here only when the property is exactly 1.
  return SidewaysMaxChars(LineClassOf(*owner_, lineCharacters), static_cast<std::int32_t>(lineChars),
                          static_cast<std::int32_t>(fontNumber_), owner_->GetCapRec2Color() == 1);
}

}  // namespace rz::opos
