#pragma once
// A printer that answers each command from a script, recording what was written.
#include <functional>
#include <map>

#include "printer_io.h"

namespace rz::utility::testing {

class ScriptedPrinter : public PrinterIo {
 public:
  // Answers per command; a command without an answer gets none (the read ends with -9).
  std::map<Bytes, std::vector<Bytes>> answers;
  std::vector<Bytes> written;
  uint32_t waited = 0;
  int failWriteAt = -1;  // index of the write that fails

  int Write(const Bytes& data) override {
    if (static_cast<int>(written.size()) == failWriteAt) return kWriteFailed;
    written.push_back(data);
    auto found = answers.find(data);
    if (found != answers.end() && !found->second.empty()) {
      pending_ = found->second.front();
      if (found->second.size() > 1) found->second.erase(found->second.begin());
    } else {
      pending_.clear();
    }
    return 0;
  }
  int Read(size_t capacity, unsigned, Bytes& answer) override {
    answer.assign(pending_.begin(), pending_.begin() + std::min(capacity, pending_.size()));
    pending_.clear();
    return answer.empty() ? kNoAnswer : 0;
  }
  void Wait(uint32_t ms) override { waited += ms; }

 private:
  Bytes pending_;
};

}  // namespace rz::utility::testing
