#pragma once
#include <windows.h>
#include <oaidl.h>

#include <utility>

#include "com/com_ptr.h"
#include "com/dispatch_table.h"
#include "com/invocation.h"
#include "com/module.h"

namespace rz::com {

// An automation object whose IDispatch is driven by a method table: callers resolve members
// by name. It answers IUnknown, IDispatch and its own dispatch interface id, counts as a live
// object of the module, and starts with one reference. A subclass that has a type library
// hands its dispatch interface's type info to UseTypeInfo: names then resolve through it and
// GetTypeInfo serves it, while Invoke still runs the table.
class DispatchObject : public IDispatch {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

 protected:
  DispatchObject(DispatchTable members, const IID& dispatchIid) : members_(members), dispatchIid_(dispatchIid) {}
  virtual ~DispatchObject() = default;

  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  void UseTypeInfo(ComPtr<ITypeInfo> info) { typeInfo_ = std::move(info); }
  const ComPtr<ITypeInfo>& TypeInfo() const { return typeInfo_; }

 private:
  const DispatchMember* Find(DISPID dispid, WORD flags) const;

  DispatchTable members_;
  const IID& dispatchIid_;
  ComPtr<ITypeInfo> typeInfo_;
  RefCount refs_;
  ModuleObject counted_;
};

}  // namespace rz::com
