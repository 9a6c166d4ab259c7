// The printer's answers: the answer grammar byte by byte (with reads that bring nothing), the
// automatic status blocks applied to the device's flags, the serial-number answer and the
// RESET3 and power-on answer matches.
#include <cstdint>
#include <string>
#include <vector>

#include "opos/link/answer_parser.h"
#include "opos/link/reset_answer_match.h"
#include "opos/link/serial_number_reader.h"
#include "opos/link/status_block.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;

// Applies every status block to the flags, as the device state does, and checks that text
// bytes and ends come only inside a text answer (a read time-out may drop one unended).
class CheckingSink : public AnswerSink {
 public:
  explicit CheckingSink(StatusOptions options) : options_(options) {}
  void OnDirectIO(std::uint8_t) override {}
  void OnProcessIdAnswer(std::optional<std::int32_t>) override {}
  void OnStatusBlock(const StatusBlock& block) override {
    const StatusBlockOutcome outcome = ApplyStatusBlock(flags_, block, options_);
    for (std::size_t i = 0; i < outcome.codes.size(); ++i) {
      for (std::size_t j = i + 1; j < outcome.codes.size(); ++j) Check(outcome.codes[i] != outcome.codes[j]);
    }
    CurrentStatusCodes(flags_, kPowerOnline, kPowerUnknown);
  }
  void OnTextStart(TextAnswer) override { inText_ = true; }
  void OnTextByte(TextAnswer, std::uint8_t) override { Check(inText_); }
  void OnTextEnd(TextAnswer) override {
    Check(inText_);
    inText_ = false;
  }

 private:
  StatusOptions options_;
  StatusFlags flags_;
  bool inText_ = false;
};

void ParseAnswers(FuzzedDataProvider& input) {
  StatusOptions options;
  options.family = static_cast<DeviceFamily>(input.ConsumeIntegralInRange<int>(0, 2));
  options.blackMarkEnabled = input.ConsumeBool();
  options.invertDrawerStatus = input.ConsumeBool();
  AnswerParser::Options parserOptions;
  parserOptions.reportFlowControlInBlocks = input.ConsumeBool();
  CheckingSink sink(options);
  AnswerParser parser(sink, parserOptions);
  // 0xFF stands for a read that brought nothing, after the time the next byte says.
  const std::vector<std::uint8_t> stream = input.ConsumeRemainingBytes<std::uint8_t>();
  std::uint64_t elapsed = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == 0xFF && i + 1 < stream.size()) {
      elapsed += stream[++i] * 100u;
      parser.NoByte(elapsed, 3000);
      continue;
    }
    parser.Feed(stream[i]);
    if (parser.Idle()) elapsed = 0;
  }
}

// The serial-number answer split into reads of the lengths the input chooses.
void ReadSerialNumber(FuzzedDataProvider& input) {
  SerialNumberReader reader;
  auto outcome = SerialNumberReader::Outcome::kNeedMore;
  while (outcome == SerialNumberReader::Outcome::kNeedMore && input.remaining_bytes() > 0) {
    const auto read = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    outcome = reader.AddRead(read.data(), read.size());
  }
  Check(reader.SerialNumber().size() <= SerialNumberReader::kLongestNumber);
}

// Both fixed-answer matches over the same bytes: a match never runs past its answer.
void MatchAnswers(FuzzedDataProvider& input) {
  AnswerMatch reset = Reset3AnswerMatch(), notice = PowerOnNoticeMatch();
  for (const std::uint8_t byte : input.ConsumeRemainingBytes<std::uint8_t>()) {
    for (AnswerMatch* match : {&reset, &notice}) {
      if (match->Complete()) continue;
      const std::size_t before = match->Matched();
      const bool taken = match->Feed(byte);
      Check(match->Matched() <= 3);
      Check(!taken || match->Matched() >= 1);
      Check(taken || match->Matched() <= before);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: ReadSerialNumber(input); break;
    case 1: ParseAnswers(input); break;
    default: MatchAnswers(input); break;
  }
  return 0;
}
