#pragma once
#include <string>

namespace rz::harness {

// Full path of a file in the folder of the running program.
std::wstring BesideProgram(const std::wstring& fileName);

}  // namespace rz::harness
