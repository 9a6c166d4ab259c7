#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "opos/link/answer_parser.h"

namespace rz::opos {

class CCommDevice;

// What the printer's answers do to a USB, serial or parallel link: the process-id answers
// end synchronous waits and complete the requests that really wait (so no OutputComplete
// follows a cleared request, nor a second one after a retry), status blocks go to the
// device state and the drawer-state word, texts to their stores, the rest to the
// application as DirectIO events.
class LinkAnswers final : public AnswerSink {
 public:
  LinkAnswers(CCommDevice& link, std::string_view methodName) : link_(link), methodName_(methodName) {}

  void OnDirectIO(std::uint8_t byte) override;
  void OnProcessIdAnswer(std::optional<std::int32_t> outputId) override;
  void OnStatusBlock(const StatusBlock& block) override;
  void OnTextStart(TextAnswer kind) override;
  void OnTextByte(TextAnswer kind, std::uint8_t byte) override;
  void OnTextEnd(TextAnswer kind) override;
  void OnDump(std::string_view title, const std::uint8_t* data, std::size_t length) override;

  std::uint64_t TextStart() const { return textStart_; }
  // Whether a process-id answer came since the last call.
  bool TakeProcessIdSeen();

 private:
  CCommDevice& link_;
  std::string_view methodName_;
  std::uint64_t textStart_ = 0;
  std::string nvSize_;
  bool processIdSeen_ = false;
};

}  // namespace rz::opos
