/*
 * Turns a code or the caller's text into the final wording, adds the caption from the UI texts,
 * and passes both to the shared message box with the owner's instance, or the program's when there
 * is no owner.
 */
#include "show_message.h"

#include "wide_text.h"
#include "win32/message_box.h"

namespace rz::utility {
namespace {

HINSTANCE MainWindowInstance(HWND owner) {
  return owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)) : GetModuleHandleW(nullptr);
}

}  // namespace

int ShowMessage(const MessageContext& context, UINT style, const std::wstring& text, WORD icon, int32_t code,
                HWND owner) {
  return win32::ShowMessageBox({owner, Wide(MessageTextForCode(context, code, U16(text))),
                                Wide(context.texts.Text(u"MainDlg", u"LABEL01", context.slot)), style,
                                MainWindowInstance(owner), icon});
}

}  // namespace rz::utility
