#pragma once
#include <windows.h>
#include <ocidl.h>

#include <atomic>
#include <string>
#include <vector>

#include "com/com_ptr.h"

namespace rz::opos::testing {

// A C++ host's sink of the control's events: connects through IConnectionPointContainer
// and IConnectionPoint::Advise, records each event ("OutputCompleteEvent(7)") and answers the
// by-reference arguments as told.
class EventSink final : public IDispatch {
 public:
  EventSink() = default;

  // What the handlers store into the by-reference arguments; nothing when unset.
  long* errorResponse = nullptr;
  long* directIOData = nullptr;
  const wchar_t* directIOText = nullptr;

  std::vector<std::string> events;

  // Advises `control` of this sink; false when any step fails.
  bool Connect(IUnknown* control, const IID& eventIid);
  void Disconnect();

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

 private:
  std::atomic<ULONG> refs_{1};
  IID eventIid_{};
  com::ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace rz::opos::testing
