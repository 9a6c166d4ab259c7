#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/com_ptr.h"
#include "com/dispatch_object.h"
#include "com/bstr.h"
#include "com/invocation.h"
#include "win32/text.h"

namespace rz::com {

// Dispatch entries that call a C++ method of the object behind a DispatchObject: each entry
// reads its arguments from the caller's DISPPARAMS as the method takes them and returns the
// method's long or text result. Owner is the DispatchObject subclass; Target() names the
// object whose methods are called.

template <class T>
struct ArgSlot;

template <>
struct ArgSlot<long> {
  long value = 0;
  HRESULT Read(Invocation& call, UINT index) { return call.Get(index, value); }
  long Value() const { return value; }
};

// Text arrives as a BSTR and is handed over as ANSI text.
template <>
struct ArgSlot<const std::string&> {
  std::string text;
  HRESULT Read(Invocation& call, UINT index) {
    std::wstring wide;
    const HRESULT result = call.Get(index, wide);
    if (SUCCEEDED(result)) text = win32::Utf16ToAnsi(wide);
    return result;
  }
  const std::string& Value() const { return text; }
};

// By reference: the caller's own storage.
template <>
struct ArgSlot<long*> {
  long* target = nullptr;
  HRESULT Read(Invocation& call, UINT index) { return call.Get(index, target); }
  long* Value() const { return target; }
};

template <>
struct ArgSlot<BSTR*> {
  BSTR* target = nullptr;
  HRESULT Read(Invocation& call, UINT index) { return call.Get(index, target); }
  BSTR* Value() const { return target; }
};

// Text the method only reads: by reference or by value, as the caller passes it.
template <>
struct ArgSlot<const BSTR*> {
  const BSTR* target = nullptr;
  Bstr copy;
  HRESULT Read(Invocation& call, UINT index) { return call.Get(index, target, copy); }
  const BSTR* Value() const { return target; }
};

template <>
struct ArgSlot<IDispatch*> {
  ComPtr<IDispatch> object;
  HRESULT Read(Invocation& call, UINT index) { return call.Get(index, object); }
  IDispatch* Value() const { return object.Get(); }
};

namespace detail {

template <class C, class R, class... A, std::size_t... I>
HRESULT CallWith(C& self, Invocation& call, R (C::*method)(A...), std::index_sequence<I...>) {
  if (call.Count() != sizeof...(A)) return DISP_E_BADPARAMCOUNT;
  std::tuple<ArgSlot<A>...> slots;
  HRESULT result = S_OK;
  ((result = SUCCEEDED(result) ? std::get<I>(slots).Read(call, static_cast<UINT>(I)) : result), ...);
  if (FAILED(result)) return result;
  if constexpr (std::is_void_v<R>) {
    (self.*method)(std::get<I>(slots).Value()...);
  } else if constexpr (std::is_same_v<R, std::string>) {
    call.Return(win32::AnsiToUtf16((self.*method)(std::get<I>(slots).Value()...)));
  } else {
    call.Return(static_cast<long>((self.*method)(std::get<I>(slots).Value()...)));
  }
  return S_OK;
}

template <class C, class R, class... A>
HRESULT CallMethod(C& self, Invocation& call, R (C::*method)(A...)) {
  return CallWith(self, call, method, std::index_sequence_for<A...>{});
}

template <class C, class R>
HRESULT CallMethod(C& self, Invocation& call, R (C::*method)() const) {
  if (call.Count() != 0) return DISP_E_BADPARAMCOUNT;
  call.Return(static_cast<long>((self.*method)()));
  return S_OK;
}

}  // namespace detail

// The table handler of one method: {L"Name", 1, MemberKind::Method, MethodEntry<Owner, &C::Name>}.
template <class Owner, auto Method>
HRESULT MethodEntry(DispatchObject& self, Invocation& call) {
  return detail::CallMethod(static_cast<Owner&>(self).Target(), call, Method);
}

}  // namespace rz::com
