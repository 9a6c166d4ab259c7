#pragma once
#include <gtest/gtest.h>

#include <string>

#include "monitor_rig.h"
#include "simulator_fixture.h"

namespace rz::zenqlm::testing {

// ZENQLM with one port open on the printer simulator's COM port.
class SimulatorPortTest : public rz::harness::SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ASSERT_EQ(rig.Problem(), "");
    portName = std::wstring(sim.PortName().begin(), sim.PortName().end());
    port = rig.OpenDevicePort(portName, L"\\\\.\\" + portName);
    ASSERT_TRUE(port) << GetLastError();
  }

  MonitorRig rig;
  std::wstring portName;
  HANDLE port = nullptr;
};

}  // namespace rz::zenqlm::testing
