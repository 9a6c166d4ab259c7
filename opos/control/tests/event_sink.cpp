/*
 * Receives a control's events through IDispatch and turns each call into a line of text for the
 * tests to compare. Connect finds the connection point and advises it; from then on the control
 * calls Invoke, which records the event and then fills the by-reference arguments from the
 * pointers the test has set. Disconnect ends the connection and drops the connection point.
 */
#include "event_sink.h"

#include "com/bstr.h"
#include "win32/text.h"

namespace rz::opos::testing {
namespace {

const char* EventName(DISPID dispid) {
  switch (dispid) {
    case 1:
      return "DirectIOEvent";
    case 2:
      return "ErrorEvent";
    case 3:
      return "OutputCompleteEvent";
    case 4:
      return "StatusUpdateEvent";
    default:
      return "UnknownEvent";
  }
}

std::string ArgumentText(const VARIANTARG& arg) {
  switch (V_VT(&arg)) {
    case VT_I4:
      return std::to_string(V_I4(&arg));
    case VT_BYREF | VT_I4:
      return "&" + std::to_string(*V_I4REF(&arg));
    case VT_BYREF | VT_BSTR:
      return "&'" + win32::Utf16ToUtf8(com::Bstr::Text(*V_BSTRREF(&arg))) + "'";
    default:
      return "vt" + std::to_string(V_VT(&arg));
  }
}

}  // namespace

bool EventSink::Connect(IUnknown* control, const IID& eventIid) {
  com::ComPtr<IConnectionPointContainer> container;
  if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()))) return false;
  if (FAILED(container->FindConnectionPoint(eventIid, point_.Out()))) return false;
  // Set before Advise, because a connection point may query the sink for the event interface
  // during that call, and QueryInterface accepts it by comparing with this field.
  eventIid_ = eventIid;
  return SUCCEEDED(point_->Advise(static_cast<IDispatch*>(this), &cookie_));
}

void EventSink::Disconnect() {
  if (point_) point_->Unadvise(cookie_);
  point_.Reset();
}

STDMETHODIMP EventSink::QueryInterface(REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, eventIid_)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

STDMETHODIMP EventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  std::string record = std::string(EventName(dispid)) + "(";
  for (UINT i = 0; i < params->cArgs; ++i) {
    // DISPPARAMS holds the arguments in reverse, so of three the first is rgvarg[2]. Counting down
    // from cArgs - 1 records them in declared order.
    record += (i > 0 ? "," : "") + ArgumentText(params->rgvarg[params->cArgs - 1 - i]);
  }
  // Recorded before the answers are stored, so the text shows the values the control passed in.
  events.push_back(record + ")");
  VARIANTARG* last = params->cArgs > 0 ? &params->rgvarg[0] : nullptr;
  if (dispid == 2 && errorResponse != nullptr && last != nullptr && V_VT(last) == (VT_BYREF | VT_I4)) {
    *V_I4REF(last) = *errorResponse;
  }
  if (dispid == 1 && params->cArgs == 3) {
    // Reversed order again: the event number is rgvarg[2], the data rgvarg[1] and the text
    // rgvarg[0].
    VARIANTARG& data = params->rgvarg[1];
    VARIANTARG& text = params->rgvarg[0];
    if (directIOData != nullptr && V_VT(&data) == (VT_BYREF | VT_I4)) *V_I4REF(&data) = *directIOData;
    if (directIOText != nullptr && V_VT(&text) == (VT_BYREF | VT_BSTR)) {
      // Whoever replaces a by-reference BSTR frees the old one; the new string then belongs to the
      // caller.
      SysFreeString(*V_BSTRREF(&text));
      *V_BSTRREF(&text) = SysAllocString(directIOText);
    }
  }
  return S_OK;
}

}  // namespace rz::opos::testing
