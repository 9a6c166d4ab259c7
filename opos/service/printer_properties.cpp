#include "opos/service/printer_properties.h"

#include "opos/service/load_device_settings.h"

namespace rz::opos {

// Copies one reading of the device entry over the live properties. Fields not named here, such as
// MapMode or AsyncMode, keep their values across a new reading.
void ApplyEntryProperties(PrinterProperties& properties, const EntryProperties& entry) {
  properties.RecLineChars = entry.recLineChars;
  properties.RecLineCharsList = entry.recLineCharsList;
  properties.RecLineHeight = entry.recLineHeight;
  properties.RecLineSpacing = entry.recLineSpacing;
  properties.CapRec2Color = entry.capRec2Color;
  properties.RecLineWidth = entry.recLineWidth;
  // The entry has no page-mode areas, so texts from before the reading are dropped rather than
  // kept beside a changed line width.
  properties.PageModeArea.clear();
  properties.PageModePrintArea.clear();
  properties.CharacterSetList = entry.characterSetList;
  properties.CharacterSet = entry.characterSet;
  properties.CapRecNearendSensor = entry.capRecNearendSensor;
}

}  // namespace rz::opos
