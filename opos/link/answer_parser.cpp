/*
 * Sorts the printer's byte stream into messages and hands each to the sink. Feed dispatches on the
 * current state; from idle, the first byte decides which message begins, and the matching step
 * collects or forwards bytes until the message ends and the state is idle again. Blocks that start
 * with 0x5F or 0x3B are the exception: they leave the state idle and are tracked by a separate
 * flag. When a read brings no byte, NoByte decides whether an open message may wait or is dropped.
 */
#include "opos/link/answer_parser.h"

#include "opos/link/output_id.h"

namespace rz::opos {
namespace {

constexpr std::uint8_t kAnswerStart = 0x37;
constexpr std::uint8_t kBlockStart = 0x5F;
constexpr std::uint8_t kNoticeStart = 0x3B;

bool IsFlowControl(std::uint8_t byte) { return byte == kXon || byte == kXoff; }

}  // namespace

// The sink is not told: a text that was open gets no OnTextEnd.
void AnswerParser::Reset() {
  state_ = State::kIdle;
  inBlock_ = false;
  answerLength_ = 0;
  statusLength_ = 0;
}

void AnswerParser::Report(std::uint8_t byte) { sink_.OnDirectIO(byte); }

void AnswerParser::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kIdle: FeedIdle(byte); break;
    case State::kSubCode: FeedSubCode(byte); break;
    case State::kProcessId: FeedProcessId(byte); break;
    // Bytes are passed on one by one, the closing 0x00 included, so this answer needs no buffer
    // and has no length limit.
    case State::kDataBlock:
      Report(byte);
      sink_.OnDump("受信データ", &byte, 1);
      if (byte == 0x00) state_ = State::kIdle;
      break;
    case State::kNvSize: FeedText(TextAnswer::kNvSize, byte); break;
    case State::kFirmwareVersion: FeedText(TextAnswer::kFirmwareVersion, byte); break;
    case State::kSerialNumber: FeedText(TextAnswer::kSerialNumber, byte); break;
    case State::kStatusBlock: FeedStatusBlock(byte); break;
  }
}

void AnswerParser::FeedIdle(std::uint8_t byte) {
  // This comes before the tests for a first byte, so that a 0x37 or 0x5F inside a block is taken
  // as content. Flow control may go unreported here but is still logged.
  if (inBlock_) {
    if (!IsFlowControl(byte) || options_.reportFlowControlInBlocks) Report(byte);
    if (byte == 0x00) inBlock_ = false;
    sink_.OnDump("受信データ", &byte, 1);
    return;
  }
  // XON and XOFF must be dropped before the mask test below: 0x11 & 0x90 is 0x10, so they would
  // otherwise be reported to the application.
  if (IsFlowControl(byte)) return;
  if (byte == kBlockStart || byte == kNoticeStart) {
    sink_.OnBlockStart(byte);
    Report(byte);
    inBlock_ = true;
    sink_.OnDump("受信データ", &byte, 1);
  } else if (byte == kAnswerStart) {
    answer_[0] = byte;
    answerLength_ = 1;
    state_ = State::kSubCode;
  } else if (IsAutoStatusBlock(byte)) {
    status_[0] = byte;
    statusLength_ = 1;
    state_ = State::kStatusBlock;
  } else if ((byte & 0x90) != 0) {
    // A single byte with bit 7 or bit 4 set goes to the application; one such as 0x41, where the
    // mask gives 0, is dropped without a log entry.
    Report(byte);
    sink_.OnDump("受信データ", &byte, 1);
  }
}

void AnswerParser::FeedSubCode(std::uint8_t byte) {
  answer_[1] = byte;
  answerLength_ = 2;
  switch (byte) {
    case 0x22:
    case 0x25: state_ = State::kProcessId; break;
    case 0x28:
    case 0x29:
      Report(kAnswerStart);
      Report(byte);
      sink_.OnDump("受信データ", answer_, 2);
      state_ = State::kDataBlock;
      break;
    case 0x31:
      state_ = State::kNvSize;
      sink_.OnTextStart(TextAnswer::kNvSize);
      break;
    case 0x60:
      state_ = State::kFirmwareVersion;
      sink_.OnTextStart(TextAnswer::kFirmwareVersion);
      break;
    case 0x61:
      state_ = State::kSerialNumber;
      sink_.OnTextStart(TextAnswer::kSerialNumber);
      break;
    // An unknown second byte drops both bytes without a report, and the next byte starts afresh.
    default: state_ = State::kIdle; break;
  }
}

void AnswerParser::FeedProcessId(std::uint8_t byte) {
  // A zero directly after the sub-code is a complete three-byte answer, such as 37 22 00, and goes
  // to the application instead of yielding an OutputID.
  if (answerLength_ == 2 && byte == 0x00) {
    answer_[2] = 0;
    Report(answer_[0]);
    Report(answer_[1]);
    Report(0x00);
    sink_.OnDump("受信データ", answer_, 3);
    state_ = State::kIdle;
    return;
  }
  // Fills positions 2 to 5, so 37 22 30 30 31 32 is held until a seventh byte arrives, which must
  // be 0x00.
  if (answerLength_ < 6) {
    answer_[answerLength_++] = byte;
    return;
  }
  state_ = State::kIdle;
  if (byte != 0x00) return;  // malformed: dropped
  answer_[6] = 0;
  sink_.OnDump("レスポンス受信データ", answer_, 7);
  const std::uint8_t digits[4] = {answer_[2], answer_[3], answer_[4], answer_[5]};
  sink_.OnProcessIdAnswer(OutputIdOfAnswer(digits));
}

void AnswerParser::FeedText(TextAnswer kind, std::uint8_t byte) {
  if (byte == 0x00) {
    sink_.OnTextEnd(kind);
    state_ = State::kIdle;
    return;
  }
  sink_.OnTextByte(kind, byte);
}

void AnswerParser::FeedStatusBlock(std::uint8_t byte) {
  if (IsFlowControl(byte)) return;
  // The index stays within the array because the state is left as soon as the block is full.
  status_[statusLength_++] = byte;
  if (statusLength_ < status_.size()) return;
  state_ = State::kIdle;
  sink_.OnDump("受信データ", status_.data(), status_.size());
  sink_.OnStatusBlock(status_);
}

void AnswerParser::NoByte(std::uint64_t elapsedMs, std::uint64_t timeoutMs) {
  // A wait of exactly timeoutMs still counts as in time. What gets past both tests is reset,
  // including an unfinished 0x5F or 0x3B block.
  if (InTextAnswer() && elapsedMs <= timeoutMs) return;
  if (InStatusBlock()) return;  // the reader decides when a block is given up
  Reset();
}

}  // namespace rz::opos
