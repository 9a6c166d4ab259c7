#pragma once
#include "com/property_page.h"

namespace rz::opos {

// The control's property page: a dialog that names the control and edits nothing.
class CPOSPrinterPropPage final : public com::PropertyPage {
 public:
  CPOSPrinterPropPage();
};

}  // namespace rz::opos
