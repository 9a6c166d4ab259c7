/*
 * Keeps the list of connected event sinks and calls them. Advise stores each sink under a cookie
 * that Unadvise later looks up, while EnumConnections and Fire work on copies of the list, so
 * later changes to it do not disturb them. Lifetime is counted on the owner, so a client holding
 * this object keeps the whole control alive.
 */
#include "com/connection_point.h"

#include <olectl.h>

#include <algorithm>

#include "com/dispatch_call.h"
#include "com/enumerator.h"

namespace rz::com {

// IUnknown here answers with the connection point itself, not the container: the two share a count
// but not an identity.
STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = eventIid_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  container_.AddRef();
  *out = &container_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IDispatch> target;
  // The event interface is tried first. Either answer is stored as IDispatch, because Fire calls
  // sinks through Invoke alone.
  if (FAILED(sink->QueryInterface(eventIid_, target.OutVoid())) &&
      FAILED(sink->QueryInterface(IID_IDispatch, target.OutVoid()))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  try {
    // The cookie advances after the push succeeds, so a failed Advise uses up no number. Numbering
    // starts at 1, which leaves the 0 written above to mean no connection.
    sinks_.push_back({nextCookie_, std::move(target)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  *cookie = nextCookie_++;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  auto found = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Sink& sink) { return sink.cookie == cookie; });
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  sinks_.erase(found);
  return S_OK;
}

// A snapshot of the sinks connected now, each by its IUnknown.
STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  std::vector<ConnectionItems::Item> items;
  try {
    items.reserve(sinks_.size());
    for (const Sink& sink : sinks_) {
      ComPtr<IUnknown> identity;
      if (FAILED(sink.target->QueryInterface(IID_IUnknown, identity.OutVoid()))) {
        // A sink that refuses IUnknown is still listed, through its IDispatch pointer.
        identity = ComPtr<IUnknown>(sink.target.Get());
      }
      items.push_back({std::move(identity), sink.cookie});
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return ConnectionEnumerator::Create(std::move(items), out);
}

// The copied pointers hold references, so a sink that unadvises during the event stays valid until
// the loop ends. It may still receive this event, and a sink added meanwhile does not.
void ConnectionPoint::Fire(DISPID dispid, std::span<const Variant> args) {
  // A sink may unadvise (or advise another) while it handles the event: call a snapshot.
  std::vector<ComPtr<IDispatch>> targets;
  targets.reserve(sinks_.size());
  for (const Sink& sink : sinks_) targets.push_back(sink.target);
  for (const ComPtr<IDispatch>& target : targets) InvokeMethod(target.Get(), dispid, args);
}

}  // namespace rz::com
