/*
 * Handles input by state: inside a command of known length, inside one that runs to a NUL, in a
 * text run, or among the first bytes of a command whose shape is still open. In that last state
 * Classify asks ShapeOf again after each byte until the shape is settled. The state outlives a
 * Feed call, so a command may be split at any byte, and Emit clears it before calling the sink.
 */
#include "command_parser.h"

#include <algorithm>
#include <cstring>

namespace rzsim {
namespace {

constexpr std::size_t kMaxReserve = 1u << 20;  // a length field may lie: grow beyond this as bytes come

}  // namespace

CommandParser::CommandParser(Sink sink, std::size_t maxStored)
    : sink_(std::move(sink)), maxStored_(maxStored) {}

void CommandParser::Feed(ByteView chunk, int link) {
  link_ = link;
  Consume(chunk);
  FlushText();
}

void CommandParser::Reset() {
  text_.clear();
  pending_.clear();
  current_ = Command{};
  expected_ = received_ = 0;
  untilNul_ = false;
}

void CommandParser::Consume(ByteView data) {
  std::size_t i = 0;
  while (i < data.size()) {
    const ByteView rest = data.subspan(i);
    // The collecting states are tested first, so data bytes that look like text or a new command
    // stay data.
    if (expected_ > 0) {
      i += TakeBulk(rest);
    } else if (untilNul_) {
      i += TakeUntilNul(rest);
    } else if (pending_.empty() && IsTextByte(rest[0])) {
      i += TakeText(rest);
    } else {
      // Text collected so far must reach the sink before the command that follows it.
      FlushText();
      pending_.push_back(rest[0]);
      ++i;
      Classify();
    }
  }
}

std::size_t CommandParser::TakeText(ByteView data) {
  const auto end = std::find_if_not(data.begin(), data.end(), IsTextByte);
  const auto n = static_cast<std::size_t>(end - data.begin());
  text_.insert(text_.end(), data.begin(), end);
  return n;
}

std::size_t CommandParser::TakeBulk(ByteView data) {
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(expected_ - received_, data.size()));
  Store(data.first(n));
  if (received_ == expected_) Emit();
  return n;
}

std::size_t CommandParser::TakeUntilNul(ByteView data) {
  const auto nul = std::find(data.begin(), data.end(), std::uint8_t{0});
  // The NUL, when found, belongs to the command and is stored and counted with it.
  const std::size_t n = static_cast<std::size_t>(nul - data.begin()) + (nul != data.end() ? 1 : 0);
  Store(data.first(n));
  if (nul != data.end()) {
    current_.length = received_;
    Emit();
  }
  return n;
}

void CommandParser::Classify() {
  const CommandShape shape = ShapeOf(pending_);
  switch (shape.kind) {
    case CommandShape::Kind::NeedMore:
      return;
    case CommandShape::Kind::Unknown:
      EmitUnknownFirstByte();
      return;
    case CommandShape::Kind::UntilNul: {
      // `length` is the header; the NUL is looked for after it.
      current_ = Command{shape.id, {}, 0, link_};
      Bytes seen;
      // pending_ has to be empty before Consume runs, or the next bytes would not go to the NUL
      // search's successor as a fresh command.
      seen.swap(pending_);
      const auto header = static_cast<std::size_t>(shape.length);
      Store(ByteView(seen).first(header));
      untilNul_ = true;
      Consume(ByteView(seen).subspan(header));
      return;
    }
    case CommandShape::Kind::Complete:
      break;
  }
  current_ = Command{shape.id, {}, shape.length, link_};
  current_.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(shape.length, std::min(maxStored_, kMaxReserve))));
  expected_ = shape.length;
  Bytes seen;
  seen.swap(pending_);
  // A shape may be decided by bytes beyond its end (a frame that did not match): those go round again.
  const auto own = static_cast<std::size_t>(std::min<std::uint64_t>(shape.length, seen.size()));
  Store(ByteView(seen).first(own));
  if (received_ == expected_) Emit();
  // With 5 bytes seen and a length of 2, the last 3 are parsed anew.
  if (own < seen.size()) Consume(ByteView(seen).subspan(own));
}

void CommandParser::Store(ByteView bytes) {
  const std::size_t room = maxStored_ > current_.bytes.size() ? maxStored_ - current_.bytes.size() : 0;
  const std::size_t kept = std::min(room, bytes.size());
  current_.bytes.insert(current_.bytes.end(), bytes.begin(), bytes.begin() + kept);
  // Dropped bytes count too, so the end is still found when storage is full: with maxStored_ 4, a
  // 10-byte command keeps 4 bytes and ends at 10.
  received_ += bytes.size();
}

void CommandParser::Emit() {
  Command done = std::move(current_);
  current_ = Command{};
  expected_ = received_ = 0;
  untilNul_ = false;
  sink_(std::move(done));
}

void CommandParser::EmitUnknownFirstByte() {
  Bytes seen;
  seen.swap(pending_);
  sink_(Command{CommandId::Unknown, Bytes{seen[0]}, 1, link_});
  // Just one byte is given up; those after it may be text or begin a valid command.
  Consume(ByteView(seen).subspan(1));
}

void CommandParser::FlushText() {
  if (text_.empty()) return;
  // The length is taken before the swap below empties text_.
  Command text{CommandId::Text, {}, text_.size(), link_};
  text.bytes.swap(text_);
  sink_(std::move(text));
}

}  // namespace rzsim
