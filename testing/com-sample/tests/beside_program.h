#pragma once
#include <string>

namespace rz::sample {

// Full path of a file in the folder of the running program.
std::wstring BesideProgram(const std::wstring& fileName);

inline constexpr wchar_t kServerFileName[] = L"RZSampleServer.dll";

}  // namespace rz::sample
