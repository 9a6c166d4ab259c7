/*
 * Asks the user to confirm a paper layout and, on OK, sends it as a print job. The kind's name is
 * looked up in the driver data and put into the question with the width setting; a failed job ends
 * in an error message.
 */
#include "paper_send_question.h"

#include "paper_setting_job.h"
#include "paper_setting_sender.h"

namespace rz::ui::win32 {
namespace {

constexpr uint16_t kPaperKindsFeature = 35;
constexpr UINT kAskSend = 1546, kSendFailed = 1549, kCaptionConfirm = 56, kCaptionError = 38;

}  // namespace

void AskAndSendPaperLayout(const UiContext& c, HWND page, const driver::CustomPaper& paper) {
  std::wstring kindName;
  for (const auto& item : c.driverData->Items(kPaperKindsFeature)) {
    // Without a matching kind the name stays empty.
    if (item.Value() == paper.PaperKind) kindName.assign(item.Name().begin(), item.Name().end());
  }
  const std::wstring text = FillMarks(
      ResourceText(c, kAskSend), {kindName, std::to_wstring(PaperWidthSetting(paper.PaperWidth))});
  if (ShowText(c, page, text, kCaptionConfirm, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
  if (!SendPaperSettingJob(c.printerName, paper)) {
    ShowMessage(c, page, kSendFailed, kCaptionError, MB_OK | MB_ICONERROR);
  }
}

}  // namespace rz::ui::win32
