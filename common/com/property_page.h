#pragma once
#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "com/com_ptr.h"
#include "com/module.h"

namespace rz::com {

// What a property page class tells its base: resources of the module.
struct PropertyPageDescription {
  UINT dialogId;  // dialog template (style WS_CHILD | DS_CONTROL), created by Activate
  UINT titleId;   // string resource: the page's caption
};

// The base of a property page without a class library: IPropertyPage2 over a dialog
// template of the module. The page edits nothing of its own: it is never dirty, Apply has
// nothing to write, and EditProperty knows no property. The objects a host hands to
// SetObjects are kept (Objects()) until the next SetObjects.
class PropertyPage : public IPropertyPage2 {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.Add(); }
  STDMETHODIMP_(ULONG) Release() override;

  // IPropertyPage
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
  STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
  STDMETHODIMP Show(UINT command) override;
  STDMETHODIMP Move(LPCRECT rect) override;
  STDMETHODIMP IsPageDirty() override;
  STDMETHODIMP Apply() override;
  STDMETHODIMP Help(LPCOLESTR helpDir) override;
  STDMETHODIMP TranslateAccelerator(MSG* message) override;
  // IPropertyPage2
  STDMETHODIMP EditProperty(DISPID dispid) override;

  // The page's dialog while active, else null.
  HWND Window() const { return window_; }
  const std::vector<ComPtr<IUnknown>>& Objects() const { return objects_; }

 protected:
  explicit PropertyPage(const PropertyPageDescription& description) : description_(description) {}
  virtual ~PropertyPage();

  PropertyPage(const PropertyPage&) = delete;
  PropertyPage& operator=(const PropertyPage&) = delete;

 private:
  HWND CreatePageWindow(HWND parent) const;
  // The dialog's size in pixels, measured on a hidden window.
  SIZE MeasureDialog() const;

  const PropertyPageDescription& description_;
  ComPtr<IPropertyPageSite> site_;
  std::vector<ComPtr<IUnknown>> objects_;
  HWND window_ = nullptr;
  RefCount refs_;
  ModuleObject counted_;
};

}  // namespace rz::com
