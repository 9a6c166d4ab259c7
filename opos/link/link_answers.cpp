#include "opos/link/link_answers.h"

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"

namespace rz::opos {

void LinkAnswers::OnDirectIO(std::uint8_t byte) { link_.deviceState_->FireDirectIOEvent(byte); }

void LinkAnswers::OnProcessIdAnswer(std::optional<std::int32_t> outputId) {
  processIdSeen_ = true;
  if (!outputId) {
    link_.SetAnswerReceived(1);
    return;
  }
  link_.log_.Info(LogText("  lOutputID is %d", static_cast<int>(*outputId)));
  if (!link_.queues_.DestroyWaitEntry(*outputId)) return;  // nothing waits for it
  link_.log_.Info("  Remove OK");
  if (link_.outputOwner_ != nullptr) link_.outputOwner_->FireOutputCompleteEvent(*outputId);
}

void LinkAnswers::OnStatusBlock(const StatusBlock& block) {
  bool drawer = false;
  if (link_.deviceState_->CheckAutoStatus(block, drawer)) link_.sharedPort_.SetDrawerState(drawer ? 1 : 0);
}

void LinkAnswers::OnTextStart(TextAnswer kind) {
  textStart_ = GetTickCount64();
  switch (kind) {
    case TextAnswer::kNvSize: nvSize_.clear(); break;
    case TextAnswer::kFirmwareVersion:
      link_.deviceState_->SetFirmwareVersion({});
      link_.log_.Info("ＦＷバージョン受信開始");
      break;
    case TextAnswer::kSerialNumber:
      link_.deviceState_->SetSerialNumber({});
      link_.log_.Info("ＦＷシリアル番号受信開始");
      break;
  }
}

void LinkAnswers::OnTextByte(TextAnswer kind, std::uint8_t byte) {
  CPrinterDeviceState& state = *link_.deviceState_;
  switch (kind) {
    case TextAnswer::kNvSize: nvSize_ += static_cast<char>(byte); break;
    case TextAnswer::kFirmwareVersion:
      state.SetFirmwareVersion(state.FirmwareVersion() + static_cast<char>(byte));
      if (!state.GetFirmwareVersionWait()) state.FireDirectIOEvent(byte);
      break;
    case TextAnswer::kSerialNumber:
      state.SetSerialNumber(state.SerialNumber() + static_cast<char>(byte));
      state.FireDirectIOEvent(byte);
      break;
  }
}

void LinkAnswers::OnTextEnd(TextAnswer kind) {
  CPrinterDeviceState& state = *link_.deviceState_;
  switch (kind) {
    case TextAnswer::kNvSize: link_.nvramSize_.Set(nvSize_); break;
    case TextAnswer::kFirmwareVersion: {
      const std::string text = state.FirmwareVersion();
      OnDump("ＦＷバージョン受信データ", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      state.SetFirmwareVersionWait(false);
      break;
    }
    case TextAnswer::kSerialNumber: {
      const std::string text = state.SerialNumber();
      OnDump("ＦＷシリアル番号受信データ", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      break;
    }
  }
}

void LinkAnswers::OnDump(std::string_view title, const std::uint8_t* data, std::size_t length) {
  link_.LogData(kLogInfo, title, data, length, methodName_);
}

bool LinkAnswers::TakeProcessIdSeen() {
  const bool seen = processIdSeen_;
  processIdSeen_ = false;
  return seen;
}

}  // namespace rz::opos
