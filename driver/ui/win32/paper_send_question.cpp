#include "paper_send_question.h"

#include "paper_setting_job.h"
#include "paper_setting_sender.h"

namespace rz::ui::win32 {
namespace {

constexpr uint16_t kPaperKindsFeature = 35;
constexpr UINT kAskSend = 1546, kSendFailed = 1549, kCaptionConfirm = 56, kCaptionError = 38;

void ReplaceFirst(std::wstring& text, const wchar_t* mark, const std::wstring& value) {
  if (const size_t at = text.find(mark); at != std::wstring::npos) text.replace(at, 2, value);
}

}  // namespace

void AskAndSendPaperLayout(const UiContext& c, HWND page, const driver::CustomPaper& paper) {
  std::wstring kindName;
  for (const auto& item : c.driverData->Items(kPaperKindsFeature)) {
    if (item.Value() == paper.PaperKind) kindName.assign(item.Name().begin(), item.Name().end());
  }
  std::wstring text = ResourceText(c, kAskSend);
  ReplaceFirst(text, L"%s", kindName);
  ReplaceFirst(text, L"%d", std::to_wstring(PaperWidthSetting(paper.PaperWidth)));
  UINT flags = MB_OKCANCEL | MB_ICONINFORMATION;
  if (c.rightToLeft) flags |= MB_RIGHT | MB_RTLREADING;
  if (MessageBoxW(page, text.c_str(), ResourceText(c, kCaptionConfirm).c_str(), flags) != IDOK) {
    return;
  }
  if (!SendPaperSettingJob(c.printerName, paper)) {
    ShowMessage(c, page, kSendFailed, kCaptionError, MB_OK | MB_ICONERROR);
  }
}

}  // namespace rz::ui::win32
