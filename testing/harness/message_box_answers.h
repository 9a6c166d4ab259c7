#pragma once
// Answers the message boxes this thread opens while the object lives, recording each text and
// caption: tests drive dialogs headless and read what a person would have been told.
#include <windows.h>

#include <deque>
#include <functional>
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

  // The answer to the next box (IDOK when none is queued); `before` acts on the box's
  // controls first, as a person would before pressing the button.
  void Queue(int answer, std::function<void(HWND)> before = {}) {
    answers_.push_back({answer, std::move(before)});
  }
  // Dialogs of this caption are the test's own to drive, not boxes to answer.
  void LeaveAlone(std::wstring caption) { leftAlone_.push_back(std::move(caption)); }
  // Windows for which `dialog` is true are the test's own too (a dialog of the boxes' caption).
  void LeaveAloneIf(std::function<bool(HWND)> dialog) { leaveAloneIf_ = std::move(dialog); }
  const std::vector<Shown>& Boxes() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Answer(HWND box);
  HHOOK hook_ = nullptr;
  struct Queued {
    int button;
    std::function<void(HWND)> before;
  };
  std::deque<Queued> answers_;
  std::vector<Shown> shown_;
  std::vector<std::wstring> leftAlone_;
  std::function<bool(HWND)> leaveAloneIf_;
};

}  // namespace rz::harness
