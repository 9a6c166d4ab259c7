// The receipt line metrics of CPOSPrinter: the RecLineChars and RecLineSpacing writes and
// the values computed at each read, through the receipt station.
#include <algorithm>

#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/device_names.h"
#include "opos/service/line_metrics.h"
#include "opos/service/property_index.h"

namespace rz::opos {
namespace {

// The RecLineSpacing a write may set, in dots.
constexpr long kMinLineSpacing = 16;
// Both limits are themselves allowed, and they are compared after the conversion to dots, not with
// the number as the application wrote it.
constexpr long kMaxLineSpacing = 127;
// The font the receipt station starts with.
constexpr std::int32_t kInitialFont = 1;

// Bundles the two facts the free metric functions need about a model, so that the limit check and
// the calculations without a station work from the same class.
LineClass LineClassOf(const CPOSPrinter& printer) {
  return {printer.Settings().lineCharacters, IsKm66dDevice(printer.DeviceRegistryName())};
}

// The metrics as they stand, with the station's font. There is no station before OpenService:
// the values are then those of its first font.
LineMetrics CurrentMetrics(const PrinterProperties& properties, const CRJDevice* station) {
  return {properties.RecLineChars, properties.RecLineHeight, properties.RecLineSpacing, properties.RecLineWidth,
          station != nullptr ? static_cast<std::int32_t>(station->FontNumber()) : kInitialFont};
}

}  // namespace

// Gives the value for the three properties that depend on other metrics, and nullopt for any other
// index. With a station the station computes it; without one the free functions do, using the
// initial font.
std::optional<long> CPOSPrinter::ComputedPropertyValue(long propIndex) {
  const CRJDevice* station = Station();
  // A reference, not a copy: the returns below read the value just written to properties_.
  const PrinterProperties& p = properties_;
  const std::string& lineCharacters = settings_.lineCharacters;
  switch (propIndex) {
    case PIDXPtr_RecLinesToPaperCut:
      // Computed at each read from RecLineSpacing: nothing is stored.
      return station != nullptr ? station->ComputeLinesToPaperCut(p.RecLineSpacing) : LinesToPaperCut(p.RecLineSpacing);
    case PIDXPtr_RecSidewaysMaxLines:
      properties_.RecSidewaysMaxLines =
          station != nullptr
              ? station->ComputeSidewaysMaxLines(lineCharacters, p.RecLineChars, p.RecLineHeight, p.RecLineSpacing)
              : SidewaysMaxLines(LineClassOf(*this), CurrentMetrics(p, station));
      return p.RecSidewaysMaxLines;
    case PIDXPtr_RecSidewaysMaxChars:
      properties_.RecSidewaysMaxChars =
          station != nullptr ? station->ComputeSidewaysMaxChars(lineCharacters, p.RecLineChars)
                             : SidewaysMaxChars(LineClassOf(*this), p.RecLineChars, kInitialFont, p.CapRec2Color == 1);
      return p.RecSidewaysMaxChars;
    default:
      return std::nullopt;
  }
}

// Picks the line layout for the wanted number of characters and stores all that follows from it.
// Zero up to the largest supported count is accepted. The range is tested before the state, so a
// bad number gives OPOS_E_ILLEGAL even while the printer is busy.
long CPOSPrinter::DoRecLineChars(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoRecLineChars";
  EnterMethod(kName, {{"Number", number}});
  if (properties_.CapRecPresent == 0) return ExitMethod(OPOS_E_ILLEGAL, kName);
  const bool threeFonts = settings_.funcLanguageSpec == "D" || settings_.languageSpec == "0";
  const long largest = LargestRecLineChars(properties_.RecLineCharsList, LineClassOf(*this), threeFonts);
  if (number < 0 || number > largest) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (GetState() == OPOS_S_BUSY) return ExitMethod(OPOS_E_BUSY, kName);

  CRJDevice* station = Station();
  LineMetrics metrics = CurrentMetrics(properties_, station);
  if (station != nullptr) {
    // ComputeLineChars works through pointers to long while the metrics are 32-bit, hence the
    // locals. They start with the current values and are narrowed again afterwards.
    long width = metrics.lineWidth, height = metrics.lineHeight, chars = metrics.lineChars,
         spacing = metrics.lineSpacing;
    station->ComputeLineChars(CRJDevice::kReceipt, &width, properties_.RecLineCharsList, number,
                              settings_.lineCharacters, &height, &chars, &spacing);
    metrics = {static_cast<std::int32_t>(chars), static_cast<std::int32_t>(height), static_cast<std::int32_t>(spacing),
               static_cast<std::int32_t>(width), metrics.fontNumber};
  } else {
    metrics = ChooseLineChars(properties_.RecLineCharsList, number, LineClassOf(*this), metrics);
  }
  // These four come from one choice and have to change together; the height stored here is also
  // the lower bound that DoRecLineSpacing applies.
  properties_.RecLineChars = metrics.lineChars;
  properties_.RecLineHeight = metrics.lineHeight;
  properties_.RecLineSpacing = metrics.lineSpacing;
  properties_.RecLineWidth = metrics.lineWidth;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoRecLineSpacing(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoRecLineSpacing";
  EnterMethod(kName, {{"Number", number}});
  if (properties_.CapRecPresent == 0) return ExitMethod(OPOS_E_ILLEGAL, kName);
  const long dots = ConvertToDots(number);
  if (dots < kMinLineSpacing || dots > kMaxLineSpacing) return ExitMethod(OPOS_E_ILLEGAL, kName);
  // Lines must not overlap, so the spacing is raised to the line height where it is smaller. With
  // a height of 24, a request for 20 dots passes the range test and is stored as 24.
  properties_.RecLineSpacing = std::max<std::int32_t>(dots, properties_.RecLineHeight);
  return ExitMethod(OPOS_SUCCESS, kName);
}

void CPOSPrinter::ApplyConfiguredRecLineChars() {
  if (settings_.recLineChars == properties_.RecLineChars) DoRecLineChars(properties_.RecLineChars);
}

}  // namespace rz::opos
