#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opos/link/status_block.h"

namespace rz::opos {

// The texts a 0x37 answer can carry.
enum class TextAnswer { kNvSize, kFirmwareVersion, kSerialNumber };

// What the printer's answers ask of the link.
class AnswerSink {
 public:
  // A byte for the application (DirectIO event 101).
  virtual void OnDirectIO(std::uint8_t byte) = 0;
  // A complete process-id answer: the OutputID, or nullopt for four spaces.
  virtual void OnProcessIdAnswer(std::optional<std::int32_t> outputId) = 0;
  virtual void OnStatusBlock(const StatusBlock& block) = 0;
  virtual void OnTextStart(TextAnswer kind) = 0;
  virtual void OnTextByte(TextAnswer kind, std::uint8_t byte) = 0;
  virtual void OnTextEnd(TextAnswer kind) = 0;
  // A 0x5F or 0x3B block begins (0x3B 0x31 0x00 is the power-on notice).
  virtual void OnBlockStart(std::uint8_t first) { (void)first; }
  // A received item for the log.
  virtual void OnDump(std::string_view title, const std::uint8_t* data, std::size_t length) {
    (void)title, (void)data, (void)length;
  }

 protected:
  ~AnswerSink() = default;
};

// The grammar of the printer's answers, one byte at a time.
class AnswerParser {
 public:
  struct Options {
    // Inside a 0x5F / 0x3B block, XON and XOFF are reported too (polled receive).
    bool reportFlowControlInBlocks = false;
  };

  explicit AnswerParser(AnswerSink& sink) : AnswerParser(sink, Options{}) {}
  AnswerParser(AnswerSink& sink, Options options) : sink_(sink), options_(options) {}

  void Feed(std::uint8_t byte);
  // A read brought nothing: an open text answer (firmware version, serial number) waits
  // until `elapsedMs` since it began exceeds `timeoutMs`; anything else is dropped.
  void NoByte(std::uint64_t elapsedMs, std::uint64_t timeoutMs);
  // Drops whatever is open.
  void Reset();

  // Inside a message whose next byte should be read at once.
  bool InMessage() const { return state_ != State::kIdle && state_ != State::kNvSize; }
  bool InStatusBlock() const { return state_ == State::kStatusBlock; }
  bool InTextAnswer() const { return state_ == State::kFirmwareVersion || state_ == State::kSerialNumber; }
  bool InBlock() const { return inBlock_; }
  // Between messages: nothing open, not inside a block.
  bool Idle() const { return state_ == State::kIdle && !inBlock_; }

 private:
  enum class State { kIdle, kSubCode, kProcessId, kDataBlock, kNvSize, kFirmwareVersion, kSerialNumber, kStatusBlock };

  void FeedIdle(std::uint8_t byte);
  void FeedSubCode(std::uint8_t byte);
  void FeedProcessId(std::uint8_t byte);
  void FeedText(TextAnswer kind, std::uint8_t byte);
  void FeedStatusBlock(std::uint8_t byte);
  void Report(std::uint8_t byte);

  AnswerSink& sink_;
  Options options_;
  State state_ = State::kIdle;
  bool inBlock_ = false;
  std::uint8_t answer_[7] = {};
  std::size_t answerLength_ = 0;
  StatusBlock status_{};
  std::size_t statusLength_ = 0;
};

inline constexpr std::uint8_t kXon = 0x11;
inline constexpr std::uint8_t kXoff = 0x13;

}  // namespace rz::opos
