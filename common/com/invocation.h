#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <string_view>

#include "com/bstr.h"
#include "com/com_ptr.h"

namespace rz::com {

// The arguments and result of one IDispatch::Invoke, seen in call order (DISPPARAMS holds
// them reversed). By-value reads coerce with VariantChangeType; by-reference reads give the
// caller's own storage. A failed read sets the caller's argument-error index.
class Invocation {
 public:
  Invocation(const DISPPARAMS& params, VARIANT* result, UINT* argError)
      : params_(params), result_(result), argError_(argError) {}

  UINT Count() const { return params_.cArgs; }

  // Checks the argument count (DISP_E_BADPARAMCOUNT), then reads every argument in order.
  template <class... Out>
  HRESULT Read(Out&... out) {
    if (Count() != sizeof...(Out)) return DISP_E_BADPARAMCOUNT;
    UINT index = 0;
    HRESULT result = S_OK;
    ((result = SUCCEEDED(result) ? Get(index++, out) : result), ...);
    return result;
  }

  // By value, coerced: VT_I4, VT_BOOL, VT_BSTR, VT_DISPATCH.
  HRESULT Get(UINT index, long& out);
  HRESULT Get(UINT index, bool& out);
  HRESULT Get(UINT index, Bstr& out);
  HRESULT Get(UINT index, std::wstring& out);
  HRESULT Get(UINT index, ComPtr<IDispatch>& out);
  // By reference: VT_BYREF|VT_I4 or VT_BYREF|VT_BSTR, or VT_BYREF|VT_VARIANT whose variant
  // is converted in place to VT_I4 or VT_BSTR (as a script's untyped variable arrives).
  HRESULT Get(UINT index, long*& out);
  HRESULT Get(UINT index, BSTR*& out);
  // Text the method only reads, by reference as above or by value: a VT_BSTR by value is the
  // caller's own string (binary content intact); other by-value types are coerced into `copy`.
  HRESULT Get(UINT index, const BSTR*& out, Bstr& copy);

  // The result, when the caller asked for one: VT_I4, VT_BOOL or VT_BSTR.
  void Return(long value);
  void ReturnBool(bool value);
  void Return(std::wstring_view text);  // throws std::bad_alloc
  void Return(Bstr text);

 private:
  VARIANTARG& Arg(UINT index) const { return params_.rgvarg[params_.cArgs - 1 - index]; }
  HRESULT Fail(UINT index, HRESULT error) const;
  HRESULT Coerce(UINT index, VARTYPE type, VARIANT& out) const;
  HRESULT Reference(UINT index, VARTYPE type, void*& direct, VARIANT*& inner) const;
  VARIANT* ClearedResult();

  const DISPPARAMS& params_;
  VARIANT* result_;
  UINT* argError_;
};

}  // namespace rz::com
