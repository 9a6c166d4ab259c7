#pragma once
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <span>

#include "com/com_ptr.h"
#include "com/connection_point.h"
#include "com/dispatch_object.h"
#include "com/variant.h"

namespace rz::com {

// What a control class tells its base.
struct ControlDescription {
  const CLSID& clsid;        // the coclass in the module's type library
  const IID& dispatchIid;    // its default dispinterface
  const IID& eventIid;       // its default source dispinterface
  DWORD miscStatus;          // OLEMISC_* flags
  SIZE extentPixels;         // the control's fixed size
  UINT designBitmapId;       // bitmap resource drawn when the bounds are exactly that size
  DWORD version;             // what the control persists
  std::span<const CLSID> propertyPages;  // named by ISpecifyPropertyPages, in this order
};

// The base of an ActiveX control without a class library: the type-library-driven IDispatch
// of its default interface (Invoke runs the member table, see DispatchObject), a connection
// point for its event dispinterface with IConnectionPointContainer and IProvideClassInfo2,
// the embedding interfaces a forms host asks for: IOleObject, IOleControl,
// IPersistStreamInit, IPersistPropertyBag and IViewObject2, and ISpecifyPropertyPages. The
// control is invisible at run time; it only draws its bitmap at design time and persists its
// version.
class ControlBase : public DispatchObject,
                    public IConnectionPointContainer,
                    public IProvideClassInfo2,
                    public IOleObject,
                    public IOleControl,
                    public IPersistStreamInit,
                    public IPersistPropertyBag,
                    public IViewObject2,
                    public ISpecifyPropertyPages {
 public:
  // Loads the type infos from the module's type library; CreateObject calls it.
  HRESULT Initialize();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return DispatchObject::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return DispatchObject::Release(); }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo** out) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* out) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR application, LPCOLESTR document) override;
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                      LPCRECT position) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP Unadvise(DWORD connection) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG* message) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

  // IPersistStreamInit and IPersistPropertyBag
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc, HDC drawDc,
                    LPCRECTL bounds, LPCRECTL windowBounds, BOOL(STDMETHODCALLTYPE* proceed)(ULONG_PTR),
                    ULONG_PTR proceedArgument) override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                           LOGPALETTE** colors) override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
  STDMETHODIMP Unfreeze(DWORD freeze) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

 protected:
  ControlBase(DispatchTable members, const ControlDescription& description);
  ~ControlBase() override;

  // Fires an event to every connected sink, arguments in call order. While the container
  // has frozen events (IOleControl::FreezeEvents) nothing is fired and false is returned.
  bool FireEvent(DISPID dispid, std::span<const Variant> args);
  bool EventsFrozen() const { return freezeCount_ > 0; }
  // Marks the control's persistent state changed (IsDirty answers S_OK until saved).
  void SetModified() { dirty_ = true; }
  // Called when the container freezes events (true) and when it thaws them again (false).
  virtual void OnFreezeEvents(bool) {}

 private:
  IUnknown* Identity() { return static_cast<IDispatch*>(this); }
  SIZEL ExtentHimetric() const;

  const ControlDescription& description_;
  ComPtr<ITypeInfo> classInfo_;
  ConnectionPoint events_;
  ComPtr<IOleClientSite> site_;
  ComPtr<IOleAdviseHolder> adviseHolder_;
  ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  long freezeCount_ = 0;
  bool dirty_ = false;
};

}  // namespace rz::com
