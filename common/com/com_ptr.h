#pragma once
#include <unknwn.h>

#include <utility>

namespace rz::com {

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a new reference to `raw`.
  explicit ComPtr(T* raw) : raw_(raw) {
    if (raw_ != nullptr) raw_->AddRef();
  }
  ~ComPtr() { Reset(); }

  ComPtr(const ComPtr& other) : ComPtr(other.raw_) {}
  ComPtr(ComPtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(raw_, other.raw_);
    return *this;
  }

  // Adopts a reference the caller already owns.
  static ComPtr Attach(T* raw) {
    ComPtr result;
    result.raw_ = raw;
    return result;
  }
  T* Detach() { return std::exchange(raw_, nullptr); }

  void Reset() {
    if (T* old = std::exchange(raw_, nullptr)) old->Release();
  }
  // Releases the current pointer and gives its slot for an out parameter.
  T** Out() {
    Reset();
    return &raw_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

  T* Get() const { return raw_; }
  T* operator->() const { return raw_; }
  explicit operator bool() const { return raw_ != nullptr; }

  template <class U>
  HRESULT As(ComPtr<U>& out) const {
    if (raw_ == nullptr) return E_POINTER;
    return raw_->QueryInterface(__uuidof(U), out.OutVoid());
  }

 private:
  T* raw_ = nullptr;
};

}  // namespace rz::com
