#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace rz::com {

// Owns one BSTR (SysAllocString / SysFreeString). A null BSTR is the empty string.
class Bstr {
 public:
  Bstr() = default;
  // Copies the text, embedded NULs included. Throws std::bad_alloc when out of memory.
  explicit Bstr(std::wstring_view text);
  ~Bstr() { Reset(); }

  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : raw_(other.Detach()) {}
  Bstr& operator=(Bstr&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }

  // Copies a BSTR byte for byte (binary content survives); null gives a null Bstr.
  static Bstr Copy(BSTR source);
  static Bstr Attach(BSTR raw) {
    Bstr result;
    result.raw_ = raw;
    return result;
  }
  BSTR Detach() { return std::exchange(raw_, nullptr); }
  void Reset(BSTR raw = nullptr);

  BSTR Get() const { return raw_; }
  // The slot itself, for an in/out argument by reference: the callee may free and replace it.
  BSTR* Ref() { return &raw_; }
  // Frees the current string and gives the slot for an out parameter.
  BSTR* Out() {
    Reset();
    return &raw_;
  }

  UINT Length() const { return SysStringLen(raw_); }
  std::wstring Text() const { return Text(raw_); }
  static std::wstring Text(BSTR raw) { return std::wstring(raw == nullptr ? L"" : raw, SysStringLen(raw)); }

 private:
  BSTR raw_ = nullptr;
};

}  // namespace rz::com
