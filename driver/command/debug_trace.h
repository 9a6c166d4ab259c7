#pragma once
// The plug-in's trace: time-stamped lines to the debugger output.
#include <string>

namespace rz::cmnd {

void DebugLog(const std::string& message);

}  // namespace rz::cmnd
