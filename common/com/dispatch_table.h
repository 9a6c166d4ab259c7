#pragma once
#include <windows.h>
#include <oaidl.h>

#include <span>

namespace rz::com {

class DispatchObject;
class Invocation;

enum class MemberKind { Method, PropertyGet, PropertyPut };

// One entry of an object's dispatch interface. A property has one entry per kind, under
// the same name and dispid.
struct DispatchMember {
  const wchar_t* name;
  DISPID dispid;
  MemberKind kind;
  HRESULT (*handler)(DispatchObject& self, Invocation& call);
};

using DispatchTable = std::span<const DispatchMember>;

namespace detail {
template <class>
struct MemberOwner;
template <class C, class R, class... A>
struct MemberOwner<R (C::*)(A...)> {
  using type = C;
};
}  // namespace detail

// Turns a member function `HRESULT T::Name(Invocation&)` of a DispatchObject subclass into
// a table handler: {L"Name", 1, MemberKind::Method, Bind<&T::Name>}.
template <auto Method>
HRESULT Bind(DispatchObject& self, Invocation& call) {
  using Owner = typename detail::MemberOwner<decltype(Method)>::type;
  return (static_cast<Owner&>(self).*Method)(call);
}

}  // namespace rz::com
