// ControlBase: identity, type infos, events and IOleControl.
#include "com/control_base.h"

#include <olectl.h>

#include <algorithm>

#include "com/enumerator.h"
#include "com/type_library.h"

namespace rz::com {

// The description is kept by reference, as is its event id inside the connection point, so it must
// outlive the control. The connection point gets this object while it is still being built and
// merely stores the references.
ControlBase::ControlBase(DispatchTable members, const ControlDescription& description)
    : DispatchObject(members, description.dispatchIid), description_(description), events_(*Identity(), *this,
                                                                                           description.eventIid) {}

ControlBase::~ControlBase() = default;

// Both type infos must load before the base receives the dispatch one. On failure CreateObject
// releases the half-made control and returns this code.
HRESULT ControlBase::Initialize() {
  ComPtr<ITypeInfo> dispatchInfo;
  HRESULT result = LoadModuleTypeInfo(description_.dispatchIid, dispatchInfo);
  if (FAILED(result)) return result;
  result = LoadModuleTypeInfo(description_.clsid, classInfo_);
  if (FAILED(result)) return result;
  UseTypeInfo(std::move(dispatchInfo));
  return S_OK;
}

STDMETHODIMP ControlBase::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // Each interface is a separate base with its own address, so the cast to that base must happen
  // before the pointer becomes void*.
  void* found = nullptr;
  if (IsEqualIID(iid, IID_IConnectionPointContainer)) {
    found = static_cast<IConnectionPointContainer*>(this);
  } else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2)) {
    found = static_cast<IProvideClassInfo2*>(this);
  } else if (IsEqualIID(iid, IID_IOleObject)) {
    found = static_cast<IOleObject*>(this);
  } else if (IsEqualIID(iid, IID_IOleControl)) {
    found = static_cast<IOleControl*>(this);
  } else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit)) {
    // IPersist is inherited through both persistence interfaces, which makes a direct cast
    // ambiguous; the stream one answers for it.
    found = static_cast<IPersistStreamInit*>(this);
  } else if (IsEqualIID(iid, IID_IPersistPropertyBag)) {
    found = static_cast<IPersistPropertyBag*>(this);
  } else if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2)) {
    found = static_cast<IViewObject2*>(this);
  } else if (IsEqualIID(iid, IID_ISpecifyPropertyPages)) {
    found = static_cast<ISpecifyPropertyPages*>(this);
  } else {
    return DispatchObject::QueryInterface(iid, out);
  }
  AddRef();
  *out = found;
  return S_OK;
}

// The control has one connection point, for its event dispinterface.
STDMETHODIMP ControlBase::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    // Wrapping the point in a ComPtr adds a reference to the control, so the enumerator keeps it
    // alive. Building the list can throw, and no exception may cross a COM call.
    return ConnectionPointEnumerator::Create({ComPtr<IConnectionPoint>(&events_)}, out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP ControlBase::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, description_.eventIid)) return CONNECT_E_NOCONNECTION;
  // This counts on the control itself, since the point has no count of its own.
  events_.AddRef();
  *out = &events_;
  return S_OK;
}

// The class ids of the control's property pages, in task memory that the host frees.
STDMETHODIMP ControlBase::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  // Cleared first, so that an out-of-memory return leaves the caller an empty array. A control
  // without pages succeeds with this same empty result.
  pages->cElems = 0;
  pages->pElems = nullptr;
  const std::span<const CLSID> ids = description_.propertyPages;
  if (ids.empty()) return S_OK;
  // The size is in bytes: three pages of 16-byte GUIDs need 48.
  auto* copy = static_cast<GUID*>(CoTaskMemAlloc(ids.size_bytes()));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::copy(ids.begin(), ids.end(), copy);
  pages->cElems = static_cast<ULONG>(ids.size());
  pages->pElems = copy;
  return S_OK;
}

STDMETHODIMP ControlBase::GetClassInfo(ITypeInfo** out) {
  if (out == nullptr) return E_POINTER;
  *out = ComPtr<ITypeInfo>(classInfo_).Detach();
  // The temporary copy took the caller's reference. The pointer is null as long as Initialize has
  // not loaded the class info.
  return *out != nullptr ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP ControlBase::GetGUID(DWORD kind, GUID* out) {
  if (out == nullptr) return E_POINTER;
  // The event interface id is the one kind of GUID offered here.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *out = GUID_NULL;
    return E_INVALIDARG;
  }
  *out = description_.eventIid;
  return S_OK;
}

STDMETHODIMP ControlBase::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->cb = sizeof(CONTROLINFO);
  // No accelerator table, hence no mnemonics for OnMnemonic to handle.
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

STDMETHODIMP ControlBase::OnMnemonic(MSG*) { return E_NOTIMPL; }

STDMETHODIMP ControlBase::OnAmbientPropertyChange(DISPID) { return S_OK; }

// Calls nest: only the first freeze and the last thaw reach the control.
STDMETHODIMP ControlBase::FreezeEvents(BOOL freeze) {
  // Freeze, freeze, thaw, thaw takes the count through 1, 2, 1, 0 and calls OnFreezeEvents at the
  // first and last step. A thaw without a freeze is ignored, so the count cannot go negative.
  if (freeze) {
    if (++freezeCount_ == 1) OnFreezeEvents(true);
  } else if (freezeCount_ > 0) {
    if (--freezeCount_ == 0) OnFreezeEvents(false);
  }
  return S_OK;
}

bool ControlBase::FireEvent(DISPID dispid, std::span<const Variant> args) {
  // Events raised during a freeze are dropped, not queued. A derived class that needs them later
  // must remember them and fire again from OnFreezeEvents(false).
  if (EventsFrozen()) return false;
  // A sink may release the control while it handles the event.
  ComPtr<IUnknown> keepAlive(Identity());
  events_.Fire(dispid, args);
  return true;
}

}  // namespace rz::com
