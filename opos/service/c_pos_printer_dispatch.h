#pragma once
#include "com/dispatch_object.h"
#include "opos/service/c_pos_printer.h"

namespace rz::opos {

// The COM object of one service object: IDispatch with the 41 entries of the dispatch
// interface (dispids 1 to 41 in order), bound by name, each calling the CPOSPrinter it owns.
class PosPrinterComObject final : public com::DispatchObject {
 public:
  PosPrinterComObject();

  CPOSPrinter& Printer() { return printer_; }
  CPOSPrinter& Target() { return printer_; }

 private:
  CPOSPrinter printer_;
};

}  // namespace rz::opos
