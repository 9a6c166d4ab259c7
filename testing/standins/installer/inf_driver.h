#pragma once
// Installs the printer driver of one model as a driver package's INF file describes it: the
// model's install section names the driver, configuration, data and help files, and its
// CopyFiles sections the files that come along; all of them lie beside the INF file.
#include <string>

namespace rz::standins {

// True when the driver named `model` is installed from `inf` afterwards (an older one of that
// name is replaced); else false with the reason in `error`.
bool InstallDriverFromInf(const std::wstring& inf, const std::wstring& model, std::wstring& error);

}  // namespace rz::standins
