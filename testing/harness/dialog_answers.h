#pragma once
// Answers the modal dialogs this thread opens while the object lives, recording each one's
// caption and longest static text: tests drive dialogs headless. Message boxes never show in
// tests; MessageBoxAnswers answers them.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rz::harness {

class DialogAnswers {
 public:
  struct Shown {
    std::wstring text, caption;
  };
  DialogAnswers();
  ~DialogAnswers();
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  // The button that ends the next dialog (IDOK when none is queued); `before` acts on the
  // dialog's controls first, as a person would before pressing the button.
  void Queue(int answer, std::function<void(HWND)> before = {}) {
    answers_.push_back({answer, std::move(before)});
  }
  const std::vector<Shown>& Dialogs() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Answer(HWND dialog);
  HHOOK hook_ = nullptr;
  struct Queued {
    int button;
    std::function<void(HWND)> before;
  };
  std::deque<Queued> answers_;
  std::vector<Shown> shown_;
};

}  // namespace rz::harness
