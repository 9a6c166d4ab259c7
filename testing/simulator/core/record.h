#pragma once
// What the printer received: the raw bytes and one decoded line per command.
#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"
#include "command.h"

namespace rzsim {

class Record {
 public:
  static constexpr std::size_t kMaxRawBytes = 64u << 20;

  void AddReceived(ByteView bytes);
  // A decoded command; text that directly follows text extends the same TEXT line.
  void AddCommand(const Command& command);
  // A remark about what the printer did (lines beginning "# "); not counted as a command.
  void AddNote(const std::string& text);
  void Clear();

  std::uint64_t ReceivedCount() const { return receivedCount_; }
  const Bytes& Received() const { return raw_; }  // the first kMaxRawBytes of them
  std::size_t CommandCount() const { return commandCount_; }
  std::string LastCommand() const;
  // Every line in order, notes included.
  std::vector<std::string> Lines() const;

 private:
  struct Entry {
    bool note = false;
    bool text = false;
    std::string line;
    Bytes textBytes;
  };
  std::vector<Entry> entries_;
  Bytes raw_;
  std::uint64_t receivedCount_ = 0;
  std::size_t commandCount_ = 0;
  int lastCommandIndex_ = -1;
  bool textContinues_ = false;
};

}  // namespace rzsim
