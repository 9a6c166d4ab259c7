/*
 * Runs the start checks as early returns, so the first that applies decides: a second instance in
 * an overlong folder ends silently instead of showing a refusal.
 */
#include "start_check.h"

#include "folders.h"

namespace rz::installer {

StartDecision DecideStart(unsigned windowsMajorVersion, bool runsUnderWow64,
                          const std::function<bool()>& anotherInstanceRuns, std::string_view packageFolder) {
  if (windowsMajorVersion < 5) return StartDecision::kEndSilently;
  if (runsUnderWow64) return StartDecision::kRefuse64Bit;
  if (anotherInstanceRuns()) return StartDecision::kEndSilently;
  if (PackageFolderTooLong(packageFolder)) return StartDecision::kRefuseLongFolder;
  return StartDecision::kRun;
}

}  // namespace rz::installer
