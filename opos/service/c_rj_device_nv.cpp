// The receipt station's NV graphics download: delete the key, ask the free NV memory, define.
#include <windows.h>

#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/log_text.h"
#include "opos/link/decimal_text.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/result_codes.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

// The calling thread sleeps this long between the capacity query and reading the answer.
constexpr DWORD kCapacityAnswerWaitMs = 500;
// Bytes required free on top of the image's own plane bytes.
constexpr long kDefinitionOverhead = 24;

}  // namespace

// Sends one block built by the callback, with asynchronous 0 and the normal queue, and drops the
// output id. The callback runs before this returns, so its lambdas may capture locals by
// reference.
std::int32_t CRJDevice::SendItemBlock(long station, const std::function<void(CPrintData&)>& build) {
  auto block = CreatePrintData(station);
  if (!block) return kRefused;
  build(*block);
  long outputId = 0;
  return Send(std::move(block), 0, 1, &outputId);
}

long CRJDevice::DownloadNVBitmap(const RasterImage* image, long station, long keyCode) {
  const auto key = static_cast<std::int32_t>(keyCode);
  const auto log = [this](const std::string& text) {
    if (owner_ != nullptr) owner_->WriteLog(kLogInfo, text, kKindInfo);
  };
  log(JapaneseLogText("キーコード = ") + std::to_string(keyCode) + JapaneseLogText(" のエリアを削除"));
  // The delete is sent before the capacity query, so the free size is asked for after the key's
  // old image was told to go.
  const std::int32_t deleted = SendItemBlock(station, [key](CPrintData& block) { AddNvGraphicsDelete(block, key); });
  // A null image makes the call a plain delete, whose own result is then the answer.
  if (image == nullptr) return deleted == 0 ? OPOS_SUCCESS : OPOS_E_FAILURE;
  if (UsesLan() ? lanLink_ == nullptr : serialLink_ == nullptr) return OPOS_E_FAILURE;

  // Any earlier answer is cleared before the query; otherwise an old size could be taken for the
  // new one and the empty check below would not notice a silent printer.
  if (UsesLan()) {
    lanLink_->ClearNvramSize();
  } else {
    serialLink_->ClearNvramSize();
  }
  if (SendItemBlock(station, [](CPrintData& block) { AddNvCapacityQuery(block); }) != 0) return OPOS_E_FAILURE;
  Sleep(kCapacityAnswerWaitMs);
  const std::string size = UsesLan() ? lanLink_->GetNvramSize() : serialLink_->GetNvramSize();
  if (size.empty()) return OPOS_E_FAILURE;
  log(JapaneseLogText("NVRAMサイズ取得 = ") + size);
  log(JapaneseLogText("送信するビットマップサイズ = ") + std::to_string(image->planeBytes) + JapaneseLogText("バイト"));
  // An image of 1000 plane bytes needs 1024 free: an answer of 1023 ends in OPOS_E_EXTENDED, 1024
  // goes on to the definition. The sum is made in 64 bits so that it cannot wrap.
  if (static_cast<long long>(ParseDecimal(size)) < static_cast<long long>(image->planeBytes) + kDefinitionOverhead) {
    return OPOS_E_EXTENDED;
  }
  const std::int32_t defined =
      SendItemBlock(station, [&image, key](CPrintData& block) { AddNvGraphicsDefine(block, *image, key); });
  return defined == 0 ? OPOS_SUCCESS : OPOS_E_FAILURE;
}

}  // namespace rz::opos
