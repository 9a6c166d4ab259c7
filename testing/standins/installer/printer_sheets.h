#pragma once
// The driver's property sheets as printui opens them: the printing preferences (/e) and the
// printer properties (/p), each through compstui's CommonPropertySheetUIW with a callback that
// adds the driver's own sheet function (CPSFUNC_ADD_PFNPROPSHEETUIW). Wine's compstui does not
// pass the driver's CPSFUNC_SET_RESULT on; the stand-in does, as the driver's common
// property-sheet function. OK of the preferences stores the edited DEVMODE as the printer's
// default.
#include <string>

namespace rz::standins {

// The outcome for the stand-in's record: "preferences: ok", "properties: cancel", or why the
// sheet could not be shown.
std::wstring ShowPrinterPreferences(const std::wstring& printerName);
std::wstring ShowPrinterProperties(const std::wstring& printerName);

}  // namespace rz::standins
