#pragma once
#include "com/dispatch_object.h"
#include "opos/drawer/c_cash_drawer.h"

namespace rz::opos {

// The COM object of one CashDrawer service object: IDispatch with the 19 entries of the
// dispatch interface (dispids 1 to 19 in order), bound by name.
class CashDrawerComObject final : public com::DispatchObject {
 public:
  CashDrawerComObject();

  CCashDrawer& Target() { return drawer_; }

 private:
  CCashDrawer drawer_;
};

}  // namespace rz::opos
