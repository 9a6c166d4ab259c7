// A whole job through the spooler stand-in, ZENQLM and the port-monitor stand-in to the
// printer simulator behind a COM port of the prefix.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "monitor_rig.h"
#include "simulator_fixture.h"

namespace rz::zenqlm::testing {
namespace {

// Receipt text of exactly `size` bytes: numbered lines the printer prints as they come.
Bytes ReceiptText(std::size_t size) {
  Bytes data;
  for (int line = 0; data.size() < size; ++line) {
    char text[48];
    const int n = std::snprintf(text, sizeof text, "Line %05d  item %03d  price %5d.%02d\n", line, line % 997,
                                line * 7 % 10000, line % 100);
    data.insert(data.end(), text, text + n);
  }
  data.resize(size);
  return data;
}

class SimulatorJobTest : public rz::harness::SimulatorTest {
 protected:
  bool WaitUntilReceived(std::size_t count, DWORD limitMs) {
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (sim.Query("received") != std::to_string(count)) {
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
  EXPECT_TRUE(WaitUntilReceived(data.size(), 60000)) << "received " << sim.Query("received");
  ASSERT_TRUE(rig.Close(port));

  ASSERT_EQ(sim.Control("record"), "OK");
  std::ifstream in(sim.RecordDir() + "\\received.bin", std::ios::binary);
  const Bytes received{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(received, data);
}

}  // namespace
}  // namespace rz::zenqlm::testing
