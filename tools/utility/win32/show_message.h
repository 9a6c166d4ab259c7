#pragma once
// Every message box of the utility.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "message_texts.h"

namespace rz::utility {

inline constexpr UINT kWarningStyle = 0x10030;  // warning icon, set foreground
inline constexpr UINT kErrorStyle = 0x10010;
inline constexpr UINT kNoticeStyle = 0x80;      // the utility's own icon
inline constexpr WORD kUtilityIcon = 130;

// What a box would show; tests answer boxes through the hook instead of a window.
struct MessageBoxRequest {
  HWND owner;
  std::wstring caption;
  std::wstring text;
  UINT style;
  WORD icon;
};
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
// Replaces the system's box for this process; an empty hook restores it.
void SetMessageBoxHook(MessageBoxHook hook);

// The box for a code (0: the caller's text) in the context's UI language; the button pressed,
// 0 when the box could not be shown.
int ShowMessage(const MessageContext& context, UINT style, const std::wstring& text, WORD icon, int32_t code,
                HWND owner);

}  // namespace rz::utility
