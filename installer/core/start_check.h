#pragma once
#include <functional>
#include <string_view>

namespace rz::installer {

// What the program does at start.
enum class StartDecision {
  kRun,
  kEndSilently,       // Windows before 2000, or another installer runs
  kRefuse64Bit,       // a 32-bit installer on 64-bit Windows
  kRefuseLongFolder,  // the package folder is too long for the command lines
};

// The start checks in their order; `anotherInstanceRuns` takes the single-instance mutex and is
// asked only when the system checks passed.
StartDecision DecideStart(unsigned windowsMajorVersion, bool runsUnderWow64,
                          const std::function<bool()>& anotherInstanceRuns, std::string_view packageFolder);

}  // namespace rz::installer
