#pragma once
#include <windows.h>
#include <oaidl.h>

#include <span>

#include "com/variant.h"

namespace rz::com {

// Calls into another object's IDispatch by member name, as the service objects call their
// control object's "SOStatusUpdate" and the like. Arguments are given in call order;
// by-reference arguments (Variant::Ref) let the callee change the caller's variables.

// Resolves one member name (IID_NULL, the system default locale).
HRESULT GetDispId(IDispatch* target, const wchar_t* name, DISPID& dispid);

// Invokes `dispid` as a method (DISPATCH_METHOD). `result` may be null when no result is
// wanted. A failure the callee reports through EXCEPINFO comes back as its code.
HRESULT InvokeMethod(IDispatch* target, DISPID dispid, std::span<const Variant> args, Variant* result = nullptr);

// GetDispId followed by InvokeMethod.
HRESULT InvokeByName(IDispatch* target, const wchar_t* name, std::span<const Variant> args,
                     Variant* result = nullptr);

}  // namespace rz::com
