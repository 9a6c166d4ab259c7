// ControlBase: IPersistStreamInit and IPersistPropertyBag. The control persists its version
// only, as a DWORD in a stream or as "_Version" in a property bag.
#include "com/control_base.h"

namespace rz::com {
namespace {

constexpr wchar_t kVersionName[] = L"_Version";

}  // namespace

STDMETHODIMP ControlBase::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = description_.clsid;
  return S_OK;
}

STDMETHODIMP ControlBase::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

STDMETHODIMP ControlBase::Load(LPSTREAM stream) {
  if (stream == nullptr) return E_POINTER;
  DWORD version = 0;
  ULONG read = 0;
  HRESULT result = stream->Read(&version, sizeof(version), &read);
  if (FAILED(result)) return result;
  if (read != sizeof(version)) return STG_E_READFAULT;
  dirty_ = false;
  return S_OK;
}

STDMETHODIMP ControlBase::Save(LPSTREAM stream, BOOL clearDirty) {
  if (stream == nullptr) return E_POINTER;
  const DWORD version = description_.version;
  HRESULT result = stream->Write(&version, sizeof(version), nullptr);
  if (FAILED(result)) return result;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

STDMETHODIMP ControlBase::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = sizeof(DWORD);
  return S_OK;
}

STDMETHODIMP ControlBase::InitNew() {
  dirty_ = false;
  return S_OK;
}

// A bag without "_Version" (a fresh form) is no failure.
STDMETHODIMP ControlBase::Load(IPropertyBag* bag, IErrorLog*) {
  if (bag == nullptr) return E_POINTER;
  Variant version;
  bag->Read(kVersionName, version.Out(), nullptr);
  dirty_ = false;
  return S_OK;
}

STDMETHODIMP ControlBase::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (bag == nullptr) return E_POINTER;
  Variant version(static_cast<long>(description_.version));
  HRESULT result = bag->Write(kVersionName, const_cast<VARIANT*>(&version.Raw()));
  if (FAILED(result)) return result;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

}  // namespace rz::com
