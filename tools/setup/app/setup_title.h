#pragma once
// The tool's title: [SetupTool] Title of "oposdef.ini" beside the program, at most 79
// characters; the caption of its windows and message boxes.
#include <string>

namespace rz::setup {

std::string SetupTitle(const std::string& fallback);

}  // namespace rz::setup
