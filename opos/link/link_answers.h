#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "opos/link/answer_parser.h"
#include "opos/link/link_log.h"
#include "win32/guarded.h"

namespace rz::opos {

class CCommDevice;
class CPrinterDeviceState;
class OutputOwner;
class OutputQueues;

// What the answers act on, whichever link read them.
struct LinkAnswerTargets {
  CPrinterDeviceState& deviceState;
  OutputQueues& queues;
  OutputOwner* const& outputOwner;  // the link's, as it is when an answer comes
  const LinkLog& log;
  win32::Guarded<std::string>& nvramSize;
  std::function<void(int)> setAnswerReceived;
  std::function<void(bool open)> drawerState;  // after each status block the device state accepts
};

// What the printer's answers do to a link: the process-id answers
// end synchronous waits and complete the requests that really wait (so no OutputComplete
// follows a cleared request, nor a second one after a retry), status blocks go to the
// device state and the drawer-state word, texts to their stores, the rest to the
// application as DirectIO events.
class LinkAnswers final : public AnswerSink {
 public:
  LinkAnswers(LinkAnswerTargets targets, std::string_view methodName)
      : targets_(std::move(targets)), methodName_(methodName) {}
  // The USB, serial and parallel link: the drawer state goes to the shared port's view.
  LinkAnswers(CCommDevice& link, std::string_view methodName);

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
  LinkAnswerTargets targets_;
  std::string_view methodName_;
  std::uint64_t textStart_ = 0;
  std::string nvSize_;
  bool processIdSeen_ = false;
};

}  // namespace rz::opos
