#pragma once
// Answers the message boxes of this process, and of the programs it starts, while the object
// lives: through the programs' message-box seam (common/win32/message_box), which records each
// box instead of showing it. Tests read what a person would have been told.
#include <windows.h>

#include <string>
#include <vector>

namespace rz::harness {

class MessageBoxAnswers {
 public:
  struct Shown {
    std::wstring text, caption;
  };
  MessageBoxAnswers();
  ~MessageBoxAnswers();
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  // The answer to the next box not yet answered by a queued one.
  void Queue(int answer);
  // The answer to boxes with none queued (IDOK unless set).
  void AnswerOthersWith(int answer);
  // The boxes shown since the start or the last Clear, in order.
  std::vector<Shown> Boxes() const;
  // Their texts alone.
  std::vector<std::wstring> Texts() const;
  // The same as recorded: "caption|text", line breaks as \n and \r.
  std::vector<std::string> Lines() const;
  void Clear();

 private:
  std::vector<std::string> AllLines() const;
  void WriteAnswers() const;
  std::string log_;
  std::vector<int> answers_;  // [0]: the others' answer; [n + 1]: box n's
  size_t nextQueued_ = 0;
  size_t cleared_ = 0;
};

}  // namespace rz::harness
