/*
 * Collects received bytes up to a limit and a list of lines for commands and notes. A run of text
 * commands grows one entry until another command or a note ends it.
 */
#include "record.h"

#include <algorithm>

#include "command_description.h"

namespace rzsim {

void Record::AddReceived(ByteView bytes) {
  receivedCount_ += bytes.size();
  // min keeps the unsigned subtraction from wrapping. With 10 bytes of room and 25 arriving, 10
  // are kept while the count rises by 25.
  const std::size_t room = kMaxRawBytes - std::min(kMaxRawBytes, raw_.size());
  raw_.insert(raw_.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
}

void Record::AddCommand(const Command& command) {
  // textContinues_ is set only after a text command was stored, so lastCommandIndex_ is valid
  // here; the merged piece does not raise commandCount_.
  if (command.id == CommandId::Text && textContinues_) {
    Entry& last = entries_[lastCommandIndex_];
    Append(last.textBytes, command.bytes);
    last.line = "TEXT " + QuotedText(last.textBytes);
    return;
  }
  Entry entry;
  entry.text = command.id == CommandId::Text;
  if (entry.text) entry.textBytes = command.bytes;
  entry.line = Describe(command);
  entries_.push_back(std::move(entry));
  lastCommandIndex_ = static_cast<int>(entries_.size()) - 1;
  textContinues_ = command.id == CommandId::Text;
  ++commandCount_;
}

void Record::AddNote(const std::string& text) {
  entries_.push_back(Entry{true, false, "# " + text, {}});
  textContinues_ = false;
}

void Record::Clear() { *this = Record{}; }

std::string Record::LastCommand() const {
  return lastCommandIndex_ >= 0 ? entries_[lastCommandIndex_].line : std::string();
}

std::vector<std::string> Record::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) lines.push_back(entry.line);
  return lines;
}

}  // namespace rzsim
