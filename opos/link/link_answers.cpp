/*
 * Applies parsed printer answers to the targets it was built with: wait entries, device state,
 * drawer state, memory size and log. A text comes as start, bytes and end, and collects in between
 * in nvSize_ or in the device state itself, so the three calls must keep that order. A process-id
 * answer also leaves a mark that TakeProcessIdSeen reads and clears.
 */
#include "opos/link/link_answers.h"

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"

namespace rz::opos {

// The targets hold references into link, and both lambdas capture it, so link must outlive this
// object, as must the text behind methodName.
LinkAnswers::LinkAnswers(CCommDevice& link, std::string_view methodName)
    : LinkAnswers(LinkAnswerTargets{*link.deviceState_, link.queues_, link.outputOwner_, link.log_, link.nvramSize_,
                                    [&link](int value) { link.SetAnswerReceived(value); },
                                    [&link](bool open) { link.sharedPort_.SetDrawerState(open ? 1 : 0); }},
                  methodName) {}

void LinkAnswers::OnDirectIO(std::uint8_t byte) { targets_.deviceState.FireDirectIOEvent(byte); }

void LinkAnswers::OnProcessIdAnswer(std::optional<std::int32_t> outputId) {
  // Set before the branch, so answers with and without an OutputID both count.
  processIdSeen_ = true;
  if (!outputId) {
    targets_.setAnswerReceived(1);
    return;
  }
  targets_.log.Info(LogText("  lOutputID is %d", static_cast<int>(*outputId)));
  if (!targets_.queues.DestroyWaitEntry(*outputId)) return;  // nothing waits for it
  targets_.log.Info("  Remove OK");
  if (targets_.outputOwner != nullptr) targets_.outputOwner->FireOutputCompleteEvent(*outputId);
}

void LinkAnswers::OnStatusBlock(const StatusBlock& block) {
  bool drawer = false;
  // drawer has a meaning only when CheckAutoStatus returns true; otherwise the initial false would
  // be passed on as a state.
  if (targets_.deviceState.CheckAutoStatus(block, drawer)) targets_.drawerState(drawer);
}

void LinkAnswers::OnTextStart(TextAnswer kind) {
  textStart_ = GetTickCount64();
  switch (kind) {
    case TextAnswer::kNvSize: nvSize_.clear(); break;
    case TextAnswer::kFirmwareVersion:
      targets_.deviceState.SetFirmwareVersion({});
      targets_.log.Info("ＦＷバージョン受信開始");
      break;
    case TextAnswer::kSerialNumber:
      targets_.deviceState.SetSerialNumber({});
      targets_.log.Info("ＦＷシリアル番号受信開始");
      break;
  }
}

void LinkAnswers::OnTextByte(TextAnswer kind, std::uint8_t byte) {
  CPrinterDeviceState& state = targets_.deviceState;
  switch (kind) {
    case TextAnswer::kNvSize: nvSize_ += static_cast<char>(byte); break;
    case TextAnswer::kFirmwareVersion:
      state.SetFirmwareVersion(state.FirmwareVersion() + static_cast<char>(byte));
      // During a firmware version wait the bytes are stored only; outside one they also reach the
      // application as events.
      if (!state.GetFirmwareVersionWait()) state.FireDirectIOEvent(byte);
      break;
    case TextAnswer::kSerialNumber:
      state.SetSerialNumber(state.SerialNumber() + static_cast<char>(byte));
      state.FireDirectIOEvent(byte);
      break;
  }
}

void LinkAnswers::OnTextEnd(TextAnswer kind) {
  CPrinterDeviceState& state = targets_.deviceState;
  switch (kind) {
    case TextAnswer::kNvSize: targets_.nvramSize.Set(nvSize_); break;
    case TextAnswer::kFirmwareVersion: {
      const std::string text = state.FirmwareVersion();
      OnDump("ＦＷバージョン受信データ", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      // Cleared after the last byte, so no byte of an awaited answer goes out as an event.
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
  targets_.log.Data(kLogInfo, title, data, length, methodName_);
}

bool LinkAnswers::TakeProcessIdSeen() {
  const bool seen = processIdSeen_;
  processIdSeen_ = false;
  return seen;
}

}  // namespace rz::opos
