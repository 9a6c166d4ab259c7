#pragma once
#include <windows.h>
#include <ocidl.h>

#include <span>
#include <vector>

#include "com/com_ptr.h"
#include "com/variant.h"

namespace rz::com {

// The connection point of one outgoing dispinterface. It lives inside its container object
// and shares the container's reference count. Sinks are called through IDispatch::Invoke.
class ConnectionPoint final : public IConnectionPoint {
 public:
  // `owner` is the container's IUnknown; `container` its IConnectionPointContainer.
  ConnectionPoint(IUnknown& owner, IConnectionPointContainer& container, const IID& eventIid)
      : owner_(owner), container_(container), eventIid_(eventIid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }

  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // The sink must answer the event interface id or, as script hosts do, IDispatch.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** out) override;

  const IID& EventIid() const { return eventIid_; }
  size_t SinkCount() const { return sinks_.size(); }

  // Calls `dispid` (DISPATCH_METHOD) on every sink, arguments in call order. By-reference
  // arguments let a sink change the caller's variables. A sink's failure does not stop the
  // others; the sinks' own results are not reported.
  void Fire(DISPID dispid, std::span<const Variant> args);
  // Drops every sink.
  void Clear() { sinks_.clear(); }

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IDispatch> target;
  };

  IUnknown& owner_;
  IConnectionPointContainer& container_;
  const IID& eventIid_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
};

}  // namespace rz::com
