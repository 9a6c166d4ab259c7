/*
 * Serves IDispatch from a table of members, each with a name, dispid, kind and handler. A caller
 * turns a name into a dispid with GetIDsOfNames, and Invoke then picks the entry by dispid and
 * call flags, checks the argument layout and runs the handler on an Invocation. Type information,
 * when set, takes over name lookup but not the call, so its dispids must agree with those in the
 * table.
 */
#include "com/dispatch_object.h"

#include <new>

namespace rz::com {
namespace {

// Member names match without regard to case, as OLE Automation matches them.
bool SameName(const wchar_t* a, const wchar_t* b) {
  return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Flags may be combined: a script that cannot tell a method from a property read passes
// DISPATCH_METHOD | DISPATCH_PROPERTYGET, which fits an entry of either kind.
bool Accepts(MemberKind kind, WORD flags) {
  switch (kind) {
    case MemberKind::Method:
      return (flags & DISPATCH_METHOD) != 0;
    case MemberKind::PropertyGet:
      return (flags & DISPATCH_PROPERTYGET) != 0;
    case MemberKind::PropertyPut:
      return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  }
  return false;
}

// A property put carries its value as the one named argument DISPID_PROPERTYPUT;
// nothing else takes named arguments.
HRESULT CheckNamedArguments(MemberKind kind, const DISPPARAMS& params) {
  if (kind == MemberKind::PropertyPut) {
    bool valueNamed = params.cNamedArgs == 1 && params.rgdispidNamedArgs != nullptr &&
                      params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    return valueNamed ? S_OK : DISP_E_PARAMNOTFOUND;
  }
  return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
}

}  // namespace

STDMETHODIMP DispatchObject::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, dispatchIid_)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) DispatchObject::AddRef() { return refs_.Add(); }

STDMETHODIMP_(ULONG) DispatchObject::Release() {
  ULONG left = refs_.Remove();
  // The count is copied to a local first, because no member may be touched once the object is
  // deleted.
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP DispatchObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = typeInfo_ ? 1 : 0;
  return S_OK;
}

STDMETHODIMP DispatchObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0 || !typeInfo_) return DISP_E_BADINDEX;
  *info = ComPtr<ITypeInfo>(typeInfo_).Detach();
  return S_OK;
}

STDMETHODIMP DispatchObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  if (typeInfo_) return typeInfo_->GetIDsOfNames(names, count, ids);
  // Every slot is set before the search, so names that are not matched read as DISPID_UNKNOWN.
  // With two names of which the first is known, ids[0] gets its dispid, ids[1] stays unknown and
  // the call still fails.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (const DispatchMember& member : members_) {
    if (names[0] != nullptr && SameName(member.name, names[0])) {
      ids[0] = member.dispid;
      // Named arguments are not supported: any further name is unknown.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

// The entries of one property share a dispid, so the flags decide between them. If several fit,
// the first in table order wins.
const DispatchMember* DispatchObject::Find(DISPID dispid, WORD flags) const {
  for (const DispatchMember& member : members_) {
    if (member.dispid == dispid && Accepts(member.kind, flags)) return &member;
  }
  return nullptr;
}

STDMETHODIMP DispatchObject::Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                    VARIANT* result, EXCEPINFO*, UINT* argError) {
  if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  // Invocation indexes rgvarg without checks of its own, so a missing array has to be refused
  // here.
  if (params == nullptr || params->cNamedArgs > params->cArgs ||
      (params->cArgs > 0 && params->rgvarg == nullptr)) {
    return E_INVALIDARG;
  }
  const DispatchMember* member = Find(dispid, flags);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (HRESULT named = CheckNamedArguments(member->kind, *params); FAILED(named)) return named;
  // The caller's VARIANT may hold garbage, and Invocation clears it before storing a result.
  // Without this, that clearing could free a stray pointer.
  if (result != nullptr) VariantInit(result);

  Invocation call(*params, result, argError);
  HRESULT outcome;
  // C++ exceptions must not cross a COM boundary, so they become result codes here.
  try {
    outcome = member->handler(*this, call);
  } catch (const std::bad_alloc&) {
    outcome = E_OUTOFMEMORY;
  } catch (...) {
    outcome = E_UNEXPECTED;
  }
  // A handler may have stored a result before it failed; the caller gets an empty one instead.
  if (FAILED(outcome) && result != nullptr) VariantClear(result);
  return outcome;
}

}  // namespace rz::com
