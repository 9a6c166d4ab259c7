#include "show_message.h"

#include "wide_text.h"

namespace rz::utility {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

HINSTANCE MainWindowInstance(HWND owner) {
  return owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)) : GetModuleHandleW(nullptr);
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessage(const MessageContext& context, UINT style, const std::wstring& text, WORD icon, int32_t code,
                HWND owner) {
  MessageBoxRequest request{owner, Wide(context.texts.Text(u"MainDlg", u"LABEL01", context.slot)),
                            Wide(MessageTextForCode(context, code, U16(text))), style, icon};
  if (Hook()) return Hook()(request);
  MSGBOXPARAMSW params{};
  params.cbSize = sizeof params;
  params.hwndOwner = owner;
  params.hInstance = MainWindowInstance(owner);
  params.lpszText = request.text.c_str();
  params.lpszCaption = request.caption.c_str();
  params.dwStyle = style;
  params.lpszIcon = MAKEINTRESOURCEW(icon);
  return MessageBoxIndirectW(&params);
}

}  // namespace rz::utility
