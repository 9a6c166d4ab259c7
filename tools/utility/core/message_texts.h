#pragma once
// The text of a message box for an error code, in the current UI language.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui_texts.h"

namespace rz::utility {

// Fills each "%s" of the template with the next argument; "%%" stays. At most 511 characters.
std::u16string FormatText(std::u16string_view format, const std::vector<std::u16string_view>& args);

// Windows version family of the utility's OS check (5: 2000/XP, 6: Vista and later).
struct MessageContext {
  const UiTextTable& texts;
  int slot = 0;
  int osKind = 6;
};

// Code 0: the caller's text; 5, 19, 65: the file-creation errors; other positive codes: a failed
// settings exchange; negative codes: the utility's errors.
std::u16string MessageTextForCode(const MessageContext& context, int32_t code, std::u16string_view callerText);

}  // namespace rz::utility
