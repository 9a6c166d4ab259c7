#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string_view>

namespace rz::com {

// Owns one VARIANT (VariantInit / VariantClear). By-reference variants own nothing:
// they point at the caller's storage, which must outlive the call they are used in.
class Variant {
 public:
  Variant() { VariantInit(&raw_); }
  explicit Variant(long value);
  explicit Variant(std::wstring_view text);  // VT_BSTR; throws std::bad_alloc
  explicit Variant(IDispatch* object);       // VT_DISPATCH, takes its own reference
  ~Variant() { Clear(); }

  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;

  static Variant Bool(bool value);
  static Variant Ref(long* target);      // VT_BYREF | VT_I4
  static Variant Ref(BSTR* target);      // VT_BYREF | VT_BSTR
  static Variant Ref(VARIANT* target);   // VT_BYREF | VT_VARIANT

  void Clear() { VariantClear(&raw_); }
  VARTYPE Type() const { return V_VT(&raw_); }
  const VARIANT& Raw() const { return raw_; }
  // The variant itself, for an in/out argument by reference (Variant::Ref(v.Ref())).
  VARIANT* Ref() { return &raw_; }
  // Clears the variant and gives it for an out parameter.
  VARIANT* Out() {
    Clear();
    return &raw_;
  }

 private:
  VARIANT raw_;
};

}  // namespace rz::com
