#pragma once
#include <windows.h>

#include <string>

#include "com/control_base.h"
#include "com/invocation.h"
#include "opos/control/so_driver.h"

namespace rz::opos {

class ServiceObjectCallbacks;

// The OPOS POSPrinter control object. Open binds the service object named by the device
// entry; every property and method is then forwarded to it, and the service object's four
// callbacks become the control's events. Closed, methods answer 101 and properties their
// closed values. The control starts no thread and keeps no device state of its own beyond
// "opened" and OpenResult.
class CPOSPrinterCtrl final : public com::ControlBase {
 public:
  CPOSPrinterCtrl();
  ~CPOSPrinterCtrl() override;

  HRESULT Initialize();

  // Members of the dispatch table (pos_printer_ctrl_members.cpp).
  HRESULT Open(com::Invocation& call);
  HRESULT CloseDevice(com::Invocation& call);  // the OPOS method Close
  HRESULT GetControlObjectDescription(com::Invocation& call);
  HRESULT GetControlObjectVersion(com::Invocation& call);
  HRESULT GetOpenResult(com::Invocation& call);
  // A property forwarded by its index; T is long, VARIANT_BOOL or BSTR.
  template <long Index, class T>
  HRESULT GetProperty(com::Invocation& call);
  template <long Index, class T>
  HRESULT PutProperty(com::Invocation& call);
  // A method forwarded through its service-object wrapper (a member of CPOSPrinterSODriver)
  // with the arguments of the control's interface (kinds: see pos_printer_ctrl_members.cpp).
  template <auto Wrapper, class... Args>
  HRESULT Forward(com::Invocation& call);
  // The service object's callbacks.
  HRESULT SODirectIO(com::Invocation& call);
  HRESULT SOError(com::Invocation& call);
  HRESULT SOOutputComplete(com::Invocation& call);
  HRESULT SOStatusUpdate(com::Invocation& call);

 protected:
  void OnFreezeEvents(bool frozen) override;

 private:
  long OpenDevice(const std::wstring& name);
  // Creates, checks and binds the service object of a ProgID; 0 or the OpenResult.
  long AttachServiceObject(const std::wstring& progId);
  void ReleaseServiceObject();
  // The value of a numeric property while closed.
  static long ClosedNumber(long index);

  std::wstring description_;
  long version_ = 0;
  CPOSPrinterSODriver driver_;
  bool opened_ = false;
  long openResult_ = 0;
  com::ComPtr<ServiceObjectCallbacks> callbacks_;
};

}  // namespace rz::opos
