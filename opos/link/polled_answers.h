#pragma once
#include <cstdint>
#include <functional>

#include "opos/link/answer_parser.h"
#include "opos/link/link_answers.h"

namespace rz::opos {

class CCommDevice;

// One call of the polled receive: the printer's answers parsed byte by byte and acted on as
// the receive thread does, with what the caller needs to know to go on reading or stop.
class PolledAnswers final : public AnswerSink {
 public:
  // After a byte: still inside a message; between messages, where the USB link goes on
  // reading (after a process-id answer, or a byte that was dropped); or at the end of a
  // message after which the call ends.
  enum class Step { kInMessage, kGoOn, kEnd };

  // `onPowerOnNotice` runs when a 0x3B block begins (the parallel link's power-on notice).
  PolledAnswers(CCommDevice& link, std::function<void()> onPowerOnNotice);

  Step Feed(std::uint8_t byte);
  // Drops what is open (a message cut off when the call ends).
  void Drop() { parser_.Reset(); }
  bool InTextAnswer() const { return parser_.InTextAnswer(); }
  bool InStatusBlock() const { return parser_.InStatusBlock(); }
  std::uint64_t TextStart() const { return answers_.TextStart(); }
  // Whether a complete process-id answer came during this call.
  bool ProcessIdSeen() const { return processIdSeen_; }

  void OnDirectIO(std::uint8_t byte) override;
  void OnProcessIdAnswer(std::optional<std::int32_t> outputId) override;
  void OnStatusBlock(const StatusBlock& block) override;
  void OnTextStart(TextAnswer kind) override;
  void OnTextByte(TextAnswer kind, std::uint8_t byte) override;
  void OnTextEnd(TextAnswer kind) override;
  void OnBlockStart(std::uint8_t first) override;
  void OnDump(std::string_view title, const std::uint8_t* data, std::size_t length) override;

 private:
  LinkAnswers answers_;
  AnswerParser parser_;
  std::function<void()> onPowerOnNotice_;
  bool acted_ = false;
  bool processIdSeen_ = false;
};

}  // namespace rz::opos
