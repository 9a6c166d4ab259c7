#pragma once
#include <windows.h>
#include <ocidl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "com/com_ptr.h"
#include "com/module.h"

namespace rz::com {

// An IEnumXxx over a snapshot of items taken when it is made (Next, Skip, Reset, Clone).
// Clones share the snapshot and start where their original stands. `Policy` gives:
//   using Interface = IEnumConnections;  // the enumerator interface
//   using Item = ...;                    // what the snapshot holds (keeps its objects alive)
//   using Out = CONNECTDATA;             // what Next hands out
//   static const IID& Iid();
//   static Out HandOut(const Item&);     // with a reference the caller now owns
template <class Policy>
class Enumerator final : public Policy::Interface {
  using Interface = typename Policy::Interface;
  using Item = typename Policy::Item;
  using Out = typename Policy::Out;
  using Items = std::vector<Item>;

 public:
  // A new enumerator over `items`, positioned at the first.
  static HRESULT Create(Items items, Interface** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    try {
      *out = new Enumerator(std::make_shared<const Items>(std::move(items)), 0);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Policy::Iid())) {
      *out = static_cast<Interface*>(this);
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

  // S_OK when `count` items were given, S_FALSE when the end came first. `fetched` may be
  // null only when one item is asked for.
  STDMETHODIMP Next(ULONG count, Out* items, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (items == nullptr) return E_POINTER;
    if (count != 1 && fetched == nullptr) return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && position_ < items_->size()) items[given++] = Policy::HandOut((*items_)[position_++]);
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const size_t step = std::min<size_t>(count, items_->size() - position_);
    position_ += step;
    return step == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Interface** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    try {
      *out = new Enumerator(items_, position_);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  Enumerator(std::shared_ptr<const Items> items, size_t position) : items_(std::move(items)), position_(position) {}
  ~Enumerator() = default;

  std::shared_ptr<const Items> items_;
  size_t position_;
  RefCount refs_;
  ModuleObject counted_;
};

// IEnumConnectionPoints of a connection-point container.
struct ConnectionPointItems {
  using Interface = IEnumConnectionPoints;
  using Item = ComPtr<IConnectionPoint>;
  using Out = IConnectionPoint*;
  static const IID& Iid() { return IID_IEnumConnectionPoints; }
  static Out HandOut(const Item& point) { return ComPtr<IConnectionPoint>(point).Detach(); }
};
using ConnectionPointEnumerator = Enumerator<ConnectionPointItems>;

// IEnumConnections of a connection point: each sink's IUnknown and cookie.
struct ConnectionItems {
  struct Item {
    ComPtr<IUnknown> sink;
    DWORD cookie;
  };
  using Interface = IEnumConnections;
  using Out = CONNECTDATA;
  static const IID& Iid() { return IID_IEnumConnections; }
  static Out HandOut(const Item& item) { return {ComPtr<IUnknown>(item.sink).Detach(), item.cookie}; }
};
using ConnectionEnumerator = Enumerator<ConnectionItems>;

}  // namespace rz::com
