/*
 * Reads the arguments of one dispatch call and stores its result. By-value reads convert into a
 * temporary Variant and leave the argument alone, while by-reference reads go through Reference
 * and yield a pointer into the caller's storage. Failed conversions pass through Fail, which
 * records the argument at fault.
 */
#include "com/invocation.h"

#include "com/variant.h"

namespace rz::com {

// The reported position counts in rgvarg order, which is reversed: of three arguments, the first
// in call order (index 0) is reported as 2. Running out of memory is no argument's fault, so it
// sets no position.
HRESULT Invocation::Fail(UINT index, HRESULT error) const {
  if (argError_ != nullptr && error != E_OUTOFMEMORY) *argError_ = params_.cArgs - 1 - index;
  return error;
}

HRESULT Invocation::Coerce(UINT index, VARTYPE type, VARIANT& out) const {
  HRESULT result = VariantChangeType(&out, &Arg(index), 0, type);
  if (FAILED(result)) {
    // Overflow and lack of memory keep their own codes; any other conversion failure is reported
    // as a type mismatch.
    return Fail(index, result == DISP_E_OVERFLOW || result == E_OUTOFMEMORY ? result : DISP_E_TYPEMISMATCH);
  }
  return S_OK;
}

HRESULT Invocation::Get(UINT index, long& out) {
  Variant value;
  HRESULT result = Coerce(index, VT_I4, *value.Out());
  if (SUCCEEDED(result)) out = V_I4(&value.Raw());
  return result;
}

HRESULT Invocation::Get(UINT index, bool& out) {
  Variant value;
  HRESULT result = Coerce(index, VT_BOOL, *value.Out());
  if (SUCCEEDED(result)) out = V_BOOL(&value.Raw()) != VARIANT_FALSE;
  return result;
}

HRESULT Invocation::Get(UINT index, Bstr& out) {
  Variant value;
  VARIANT* raw = value.Out();
  HRESULT result = Coerce(index, VT_BSTR, *raw);
  if (SUCCEEDED(result)) {
    out.Reset(V_BSTR(raw));
    // The string now belongs to `out`. Marking the variant empty keeps it from being freed a
    // second time.
    V_VT(raw) = VT_EMPTY;
  }
  return result;
}

HRESULT Invocation::Get(UINT index, std::wstring& out) {
  Bstr text;
  HRESULT result = Get(index, text);
  if (SUCCEEDED(result)) out = text.Text();
  return result;
}

HRESULT Invocation::Get(UINT index, ComPtr<IDispatch>& out) {
  Variant value;
  HRESULT result = Coerce(index, VT_DISPATCH, *value.Out());
  if (SUCCEEDED(result)) out = ComPtr<IDispatch>(V_DISPATCH(&value.Raw()));
  return result;
}

// On success either `direct` or `inner` is set, not both, and callers test `inner` to tell which
// one to use.
HRESULT Invocation::Reference(UINT index, VARTYPE type, void*& direct, VARIANT*& inner) const {
  VARIANTARG& arg = Arg(index);
  direct = nullptr;
  inner = nullptr;
  if (V_VT(&arg) == (VT_BYREF | type) && V_BYREF(&arg) != nullptr) {
    direct = V_BYREF(&arg);
    return S_OK;
  }
  if (V_VT(&arg) != (VT_BYREF | VT_VARIANT) || V_VARIANTREF(&arg) == nullptr) {
    return Fail(index, DISP_E_TYPEMISMATCH);
  }
  inner = V_VARIANTREF(&arg);
  if (V_VT(inner) == type) return S_OK;
  // The conversion changes the caller's variable itself: one holding the text "12" and wanted as
  // VT_I4 becomes the number 12.
  HRESULT result = VariantChangeType(inner, inner, 0, type);
  if (FAILED(result)) return Fail(index, result == E_OUTOFMEMORY ? result : DISP_E_TYPEMISMATCH);
  return S_OK;
}

HRESULT Invocation::Get(UINT index, long*& out) {
  void* direct;
  VARIANT* inner;
  HRESULT result = Reference(index, VT_I4, direct, inner);
  if (SUCCEEDED(result)) out = inner != nullptr ? &V_I4(inner) : static_cast<long*>(direct);
  return result;
}

HRESULT Invocation::Get(UINT index, BSTR*& out) {
  void* direct;
  VARIANT* inner;
  HRESULT result = Reference(index, VT_BSTR, direct, inner);
  if (SUCCEEDED(result)) out = inner != nullptr ? &V_BSTR(inner) : static_cast<BSTR*>(direct);
  return result;
}

// `out` may point into the argument or into `copy`, so both must outlive its use. A by-reference
// variant is still converted in place, although the method only reads the text.
HRESULT Invocation::Get(UINT index, const BSTR*& out, Bstr& copy) {
  VARIANTARG& arg = Arg(index);
  if ((V_VT(&arg) & VT_BYREF) != 0) {
    BSTR* reference = nullptr;
    const HRESULT result = Get(index, reference);
    out = reference;
    return result;
  }
  if (V_VT(&arg) == VT_BSTR) {
    out = &V_BSTR(&arg);
    return S_OK;
  }
  const HRESULT result = Get(index, copy);
  out = copy.Ref();
  return result;
}

// Clearing frees what an earlier Return stored, so the last one wins. The VARIANT must already be
// initialised, as DispatchObject::Invoke sees to.
VARIANT* Invocation::ClearedResult() {
  if (result_ != nullptr) VariantClear(result_);
  return result_;
}

void Invocation::Return(long value) {
  if (VARIANT* result = ClearedResult()) {
    V_VT(result) = VT_I4;
    V_I4(result) = value;
  }
}

void Invocation::ReturnBool(bool value) {
  if (VARIANT* result = ClearedResult()) {
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
}

void Invocation::Return(std::wstring_view text) {
  // The test comes first so that no string is allocated when the caller wants no result.
  if (result_ != nullptr) Return(Bstr(text));
}

void Invocation::Return(Bstr text) {
  if (VARIANT* result = ClearedResult()) {
    V_VT(result) = VT_BSTR;
    // Ownership passes to the result, and its receiver frees the string.
    V_BSTR(result) = text.Detach();
  }
}

}  // namespace rz::com
