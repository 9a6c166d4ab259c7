#pragma once
#include <string>
#include <string_view>

namespace rz::opos {

// A Japanese log text, written in this source as UTF-8, in the code page of the log (932).
std::string JapaneseLogText(std::string_view utf8);

}  // namespace rz::opos
