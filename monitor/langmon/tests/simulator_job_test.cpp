// A whole job through the spooler stand-in, ZENQLM and the port-monitor stand-in to the
// printer simulator behind a COM port of the prefix.
#include <gtest/gtest.h>

#include "monitor_rig.h"
#include "simulator_fixture.h"

namespace rz::zenqlm::testing {
namespace {

class SimulatorJobTest : public rz::harness::SimulatorTest {
 protected:
  // Asks every 50 ms until the count is reached or the limit has passed. The leading "0" turns an
  // empty answer into 0, where stoul would throw, and leaves a number as it is: "0123" reads as
  // 123.
  bool WaitUntilReceived(std::size_t count, DWORD limitMs) {
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (std::stoul("0" + sim.Query("received")) < count) {
      if (GetTickCount64() > deadline) return false;
      Sleep(50);
    }
    return true;
  }

  MonitorRig rig;
};

TEST_F(SimulatorJobTest, TenThousandByteJobReachesThePrinterByteForByte) {
  ASSERT_EQ(rig.Problem(), "");
  const std::wstring portName(sim.PortName().begin(), sim.PortName().end());
  HANDLE port = rig.OpenDevicePort(portName, L"\\\\.\\" + portName);
  ASSERT_TRUE(port) << GetLastError();
  const Bytes data = ReceiptText(10000);
  const auto run = rig.Spooler().Print(port, rig.Printer(), L"Simulator job", data);
  ASSERT_TRUE(run.started) << run.startError;
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_TRUE(run.ended);
  // The accepted count tells what the spooler side took, not what has arrived, so the test waits
  // for the simulator before it closes the port.
  EXPECT_TRUE(WaitUntilReceived(data.size(), 60000)) << "received " << sim.Query("received");
  ASSERT_TRUE(rig.Close(port));

  const std::string received = sim.ReceivedBytes();
  // Status requests travel on the same line as the job and are taken out before comparing.
  EXPECT_EQ(WithoutStatusRequests(Bytes(received.begin(), received.end())), data);
}

}  // namespace
}  // namespace rz::zenqlm::testing
