#pragma once
#include "com/dispatch_object.h"

namespace rz::opos {

class CPOSPrinterCtrl;

// The dispatch interface the control hands to the service object's OpenService: the four
// callbacks SODirectIO, SOError, SOOutputComplete and SOStatusUpdate, by name, passed on to
// the control. It holds no reference to the control, so the service object's reference to it
// makes no cycle; the control detaches it when it goes, and later callbacks do nothing.
class ServiceObjectCallbacks final : public com::DispatchObject {
 public:
  explicit ServiceObjectCallbacks(CPOSPrinterCtrl& control);

  void Detach() { control_ = nullptr; }
  CPOSPrinterCtrl* Control() const { return control_; }

 private:
  CPOSPrinterCtrl* control_;
};

}  // namespace rz::opos
