// ControlBase: IOleObject, for an invisible-at-run-time control with a fixed size.
#include <olectl.h>

#include "com/control_base.h"

namespace rz::com {

STDMETHODIMP ControlBase::SetClientSite(IOleClientSite* site) {
  // The new site is referenced before the old one is released, so setting the same site again is
  // harmless. Null lets go of the site.
  site_ = ComPtr<IOleClientSite>(site);
  return S_OK;
}

STDMETHODIMP ControlBase::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = ComPtr<IOleClientSite>(site_).Detach();
  return S_OK;
}

STDMETHODIMP ControlBase::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP ControlBase::Close(DWORD) {
  // Closing just notifies the advise sinks. The save option is ignored, and the site and
  // connections stay until they are replaced or the control is destroyed.
  if (adviseHolder_) adviseHolder_->SendOnClose();
  return S_OK;
}

STDMETHODIMP ControlBase::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP ControlBase::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker == nullptr) return E_POINTER;
  *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlBase::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP ControlBase::GetClipboardData(DWORD, IDataObject** data) {
  if (data == nullptr) return E_POINTER;
  *data = nullptr;
  return E_NOTIMPL;
}

// The standard verbs succeed with nothing to show; the control has no verbs of its own.
STDMETHODIMP ControlBase::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_OPEN:
    case OLEIVERB_HIDE:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    default:
      // Negative numbers are reserved for OLE's own verbs, so an unlisted one is reported as not
      // implemented. A positive one, say 5, gets OLEOBJ_S_INVALIDVERB, which is a success code:
      // callers testing with FAILED will not notice it.
      return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

// The verbs come from the class's registry entries, so the answer depends on registration and not
// on DoVerb.
STDMETHODIMP ControlBase::EnumVerbs(IEnumOLEVERB** verbs) { return OleRegEnumVerbs(description_.clsid, verbs); }

STDMETHODIMP ControlBase::Update() { return S_OK; }

STDMETHODIMP ControlBase::IsUpToDate() { return S_OK; }

STDMETHODIMP ControlBase::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

STDMETHODIMP ControlBase::GetUserType(DWORD form, LPOLESTR* type) {
  return OleRegGetUserType(description_.clsid, form, type);
}

// The control keeps its size whatever the container asks for; GetExtent tells the truth.
STDMETHODIMP ControlBase::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  // Success for the content aspect does not mean the size was taken: nothing is stored, and a
  // container has to call GetExtent to learn the real one.
  return aspect == DVASPECT_CONTENT ? S_OK : E_FAIL;
}

STDMETHODIMP ControlBase::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  // Content is the sole aspect with an extent; icon or thumbnail requests fail and leave the size
  // untouched.
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *size = ExtentHimetric();
  return S_OK;
}

STDMETHODIMP ControlBase::Advise(IAdviseSink* sink, DWORD* connection) {
  // The holder is created on the first Advise, so a control nobody watches has none. If creation
  // fails the slot stays null and the next call tries again.
  if (!adviseHolder_) {
    HRESULT result = CreateOleAdviseHolder(adviseHolder_.Out());
    if (FAILED(result)) return result;
  }
  return adviseHolder_->Advise(sink, connection);
}

STDMETHODIMP ControlBase::Unadvise(DWORD connection) {
  // Without a holder no connection was ever made, so no number can be valid.
  if (!adviseHolder_) return OLE_E_NOCONNECTION;
  return adviseHolder_->Unadvise(connection);
}

STDMETHODIMP ControlBase::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise == nullptr) return E_POINTER;
  *advise = nullptr;
  // Success with a null enumerator means there are no connections; callers must check the pointer
  // as well as the result.
  if (!adviseHolder_) return S_OK;
  return adviseHolder_->EnumAdvise(advise);
}

STDMETHODIMP ControlBase::GetMiscStatus(DWORD, DWORD* status) {
  // The same flags are reported for every aspect.
  if (status == nullptr) return E_POINTER;
  *status = description_.miscStatus;
  return S_OK;
}

STDMETHODIMP ControlBase::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

}  // namespace rz::com
