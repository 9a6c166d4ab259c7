#pragma once
#include <string>

namespace rz::harness {

// The port-seam scope of this test process and of every process it starts (they inherit the
// environment): set at start unless a parent test process has given one already.
const std::string& EnterSeamScope();

// The value name of a USB printer's route for this process's scope: "USB[scope]" + `suffix`.
std::string ScopedUsbRouteName(const std::string& suffix);

}  // namespace rz::harness
