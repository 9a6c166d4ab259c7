#pragma once
// Answers the message boxes this thread opens while the object lives, recording each text and
// caption: tests drive dialogs headless and read what a person would have been told.
#include <windows.h>

#include <deque>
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

  // The answer to the next box (IDOK when none is queued).
  void Queue(int answer) { answers_.push_back(answer); }
  const std::vector<Shown>& Boxes() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Answer(HWND box);
  HHOOK hook_ = nullptr;
  std::deque<int> answers_;
  std::vector<Shown> shown_;
};

}  // namespace rz::harness
