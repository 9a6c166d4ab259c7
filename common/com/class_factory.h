#pragma once
#include <windows.h>
#include <unknwn.h>

#include <concepts>
#include <new>

#include "com/module.h"

namespace rz::com {

// Builds one object of class T (an IUnknown whose count starts at 1) and hands out `iid`.
// When T has `HRESULT Initialize()`, a failure there ends the creation with that code.
template <class T>
HRESULT CreateObject(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  T* object = nullptr;
  try {
    object = new T();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  HRESULT result = S_OK;
  if constexpr (requires(T& t) { { t.Initialize() } -> std::same_as<HRESULT>; }) {
    result = object->Initialize();
  }
  if (SUCCEEDED(result)) result = object->QueryInterface(iid, out);
  object->Release();
  return result;
}

// The class object of T. Each factory counts as a live object of the module, so the
// module stays loaded while a client holds one.
template <class T>
class ClassFactory final : public IClassFactory {
 public:
  // The DllGetClassObject entry of a class table (see server.h).
  static HRESULT GetClassObject(REFIID iid, void** out) { return CreateObject<ClassFactory>(iid, out); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = refs_.Remove();
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateObject<T>(iid, out);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      Module::Current().Lock();
    } else {
      Module::Current().Unlock();
    }
    return S_OK;
  }

 private:
  ModuleObject counted_;
  RefCount refs_;
};

}  // namespace rz::com
