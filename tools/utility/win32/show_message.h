#pragma once
// Every message box of the utility.
#include <windows.h>

#include <cstdint>
#include <string>

#include "message_texts.h"

namespace rz::utility {

inline constexpr UINT kWarningStyle = 0x10030;  // warning icon, set foreground
inline constexpr UINT kErrorStyle = 0x10010;
inline constexpr UINT kNoticeStyle = 0x80;      // the utility's own icon
inline constexpr WORD kUtilityIcon = 130;

// The box for a code (0: the caller's text) in the context's UI language; the button pressed,
// 0 when the box could not be shown.
int ShowMessage(const MessageContext& context, UINT style, const std::wstring& text, WORD icon, int32_t code,
                HWND owner);

}  // namespace rz::utility
