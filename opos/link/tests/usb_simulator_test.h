#pragma once
#include <memory>
#include <string>

#include "link_output_fixture.h"

namespace rz::opos {

// A test of `Base` (a SharedPortTest) on a simulated USB printer of its own: the simulator
// answers with a serial number unique to the test and is routed for the port seams (see
// UsbPrinterRoute) from RouteUsbPrinter until the test ends.
template <typename Base>
class UsbSimulatorTest : public Base {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.usbSerialNumber = UniqueUsbSerialNumber();
    return options;
  }
  void TearDown() override {
    route_.reset();
    Base::TearDown();
  }

  // Routes the printer under `userKey` (HKEY_CURRENT_USER); the seam that reads the route.
  std::unique_ptr<ports::PortSeam> RouteUsbPrinter(const std::string& userKey) {
    route_ = std::make_unique<UsbPrinterRoute>(this->sim, userKey, "_" + this->id_);
    return route_->LoadSeam();
  }
  // The printer's serial number: its port name after "USB".
  std::string SerialNumber() const { return this->sim.PortName().substr(3); }

 private:
  std::unique_ptr<UsbPrinterRoute> route_;
};

}  // namespace rz::opos
