#pragma once
#include <gtest/gtest.h>

#include <string>

#include "entry_seeder.h"
#include "monitor_rig.h"
#include "simulator_fixture.h"

namespace rz::zenqlm::testing {

// How the printer is attached: a COM port, a USB printer path (port "USB" + its serial number)
// or an LPT port.
enum class Link { kCom, kUsb, kLpt };

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::kCom ? "Com" : info.param == Link::kUsb ? "Usb" : "Lpt";
}

// ZENQLM with one port open on the printer simulator, through the port-monitor stand-in.
class SimulatorPortTest : public rz::harness::SimulatorTest {
 protected:
  virtual Link PortLink() const { return Link::kCom; }
  // Off: only the real-time requests of the idle poll tell the status.
  virtual bool AutomaticStatus() const { return true; }

  rz::harness::SimulatorProcess::Options SimulatorOptions() const override {
    rz::harness::SimulatorProcess::Options options;
    options.interfaceKind = PortLink() == Link::kLpt ? "parallel" : PortLink() == Link::kUsb ? "usb" : "serial";
    if (PortLink() == Link::kUsb) options.usbSerialNumber = "L" + rz::testing::UniqueDigits(7);
    if (!AutomaticStatus()) options.extraArgs = {"--asb", "off"};
    return options;
  }

  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_EQ(rig.Problem(), "");
    portName = std::wstring(sim.PortName().begin(), sim.PortName().end());
    const std::string usbPath = PortLink() == Link::kUsb ? sim.Query("usb-path") : "";
    const std::wstring device =
        PortLink() == Link::kUsb ? std::wstring(usbPath.begin(), usbPath.end()) : L"\\\\.\\" + portName;
    port = rig.OpenDevicePort(portName, device);
    ASSERT_TRUE(port) << GetLastError();
  }

  MonitorRig rig;
  std::wstring portName;
  HANDLE port = nullptr;
};

// A fixture run once per link.
template <typename Fixture>
class OnEachLink : public Fixture, public ::testing::WithParamInterface<Link> {
 protected:
  Link PortLink() const override { return GetParam(); }
};

}  // namespace rz::zenqlm::testing
