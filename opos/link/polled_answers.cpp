/*
 * Parses the printer's bytes one at a time and tells the reading loop whether to go on. Feed
 * passes a byte to the parser, which calls back into the handlers here; they note in acted_ that
 * the byte had an effect and mostly forward to the shared answer handling.
 */
#include "opos/link/polled_answers.h"

namespace rz::opos {

PolledAnswers::PolledAnswers(CCommDevice& link, std::function<void()> onPowerOnNotice)
    : answers_(link, "RecvData"),
      parser_(*this, AnswerParser::Options{.reportFlowControlInBlocks = true}),
      onPowerOnNotice_(std::move(onPowerOnNotice)) {}

PolledAnswers::Step PolledAnswers::Feed(std::uint8_t byte) {
  acted_ = false;
  parser_.Feed(byte);
  const bool processId = answers_.TakeProcessIdSeen();
  // The member stays true for the whole call, while processId counts for this byte's step only.
  processIdSeen_ = processIdSeen_ || processId;
  if (!parser_.Idle()) return Step::kInMessage;
  // A byte that reached no handler was dropped; XON and XOFF are excepted and end the call.
  const bool dropped = !acted_ && byte != kXon && byte != kXoff;
  return processId || dropped ? Step::kGoOn : Step::kEnd;
}

void PolledAnswers::OnDirectIO(std::uint8_t byte) {
  acted_ = true;
  answers_.OnDirectIO(byte);
}

void PolledAnswers::OnProcessIdAnswer(std::optional<std::int32_t> outputId) {
  acted_ = true;
  answers_.OnProcessIdAnswer(outputId);
}

void PolledAnswers::OnStatusBlock(const StatusBlock& block) {
  acted_ = true;
  answers_.OnStatusBlock(block);
}

void PolledAnswers::OnTextStart(TextAnswer kind) {
  acted_ = true;
  answers_.OnTextStart(kind);
}

void PolledAnswers::OnTextByte(TextAnswer kind, std::uint8_t byte) {
  acted_ = true;
  answers_.OnTextByte(kind, byte);
}

void PolledAnswers::OnTextEnd(TextAnswer kind) {
  acted_ = true;
  answers_.OnTextEnd(kind);
}

void PolledAnswers::OnBlockStart(std::uint8_t first) {
  acted_ = true;
  if (first == 0x3B && onPowerOnNotice_) onPowerOnNotice_();
}

void PolledAnswers::OnDump(std::string_view title, const std::uint8_t* data, std::size_t length) {
  acted_ = true;
  answers_.OnDump(title, data, length);
}

}  // namespace rz::opos
