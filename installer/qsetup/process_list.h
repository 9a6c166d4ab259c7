#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rz::qsetup {

// Whether a process of that file name runs (names compared without regard to case).
bool IsProcessRunning(std::string_view fileName);

// The ids of the processes whose program file is `imagePath`, paths compared without regard to case.
std::vector<unsigned long> ProcessIdsOf(const std::string& imagePath);

// Ends (exit code 0) every process whose program file is `imagePath`, paths compared without
// regard to case, and waits a little for each to go. How many were ended.
int EndProcessesOf(const std::string& imagePath);

}  // namespace rz::qsetup
