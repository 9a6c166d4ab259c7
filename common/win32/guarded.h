#pragma once
#include <utility>

#include "win32/critical_section.h"

namespace rz::win32 {

// A field with its own critical section: every read and write holds the lock for that
// one access. With() runs a function on the value under the lock, for read-modify-write.
template <typename T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T initial) : value_(std::move(initial)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  T Get() const {
    Lock lock(section_);
    return value_;
  }

  void Set(T value) {
    Lock lock(section_);
    value_ = std::move(value);
  }

  // Stores `value` and returns what was there before.
  T Exchange(T value) {
    Lock lock(section_);
    std::swap(value_, value);
    return value;
  }

  template <typename Fn>
  decltype(auto) With(Fn&& fn) {
    Lock lock(section_);
    return std::forward<Fn>(fn)(value_);
  }

  template <typename Fn>
  decltype(auto) With(Fn&& fn) const {
    Lock lock(section_);
    return std::forward<Fn>(fn)(static_cast<const T&>(value_));
  }

 private:
  mutable CriticalSection section_;
  T value_{};
};

}  // namespace rz::win32
