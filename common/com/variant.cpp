/*
 * Builds and moves VARIANTs. The value constructors delegate to the default one, so raw_ is a
 * valid empty variant before a type and value go in.
 */
#include "com/variant.h"

#include "com/bstr.h"

namespace rz::com {

Variant::Variant(long value) : Variant() {
  V_VT(&raw_) = VT_I4;
  V_I4(&raw_) = value;
}

Variant::Variant(std::wstring_view text) : Variant() {
  // If Bstr throws, the type is still VT_EMPTY, so the destructor has nothing to free.
  V_BSTR(&raw_) = Bstr(text).Detach();
  V_VT(&raw_) = VT_BSTR;
}

Variant::Variant(IDispatch* object) : Variant() {
  if (object != nullptr) object->AddRef();
  V_VT(&raw_) = VT_DISPATCH;
  V_DISPATCH(&raw_) = object;
}

// The bits are copied and the source reset to empty, so just one of the two frees the content.
Variant::Variant(Variant&& other) noexcept : raw_(other.raw_) { VariantInit(&other.raw_); }

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Clear();
    raw_ = other.raw_;
    VariantInit(&other.raw_);
  }
  return *this;
}

Variant Variant::Bool(bool value) {
  Variant result;
  V_VT(&result.raw_) = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a plain bool must not be stored here.
  V_BOOL(&result.raw_) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

Variant Variant::Ref(long* target) {
  Variant result;
  V_VT(&result.raw_) = VT_BYREF | VT_I4;
  V_I4REF(&result.raw_) = target;
  return result;
}

Variant Variant::Ref(BSTR* target) {
  Variant result;
  V_VT(&result.raw_) = VT_BYREF | VT_BSTR;
  V_BSTRREF(&result.raw_) = target;
  return result;
}

Variant Variant::Ref(VARIANT* target) {
  Variant result;
  V_VT(&result.raw_) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&result.raw_) = target;
  return result;
}

}  // namespace rz::com
