// The printer simulator answers real-time status requests on a COM port of the prefix.
#include <gtest/gtest.h>

#include "serial_port.h"
#include "simulator_fixture.h"

namespace rz::harness {
namespace {

class SerialStatusTest : public SimulatorTest {
 protected:
  // Sends DLE EOT n and returns its answer byte (or -1 when none came). Automatic status
  // blocks may come in between; no byte of theirs has the answer's mark.
  int RealTimeStatus(SerialPort& port, unsigned char n) {
    if (!port.Write({0x10, 0x04, n})) return -1;
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (GetTickCount64() < deadline) {
      const auto answer = port.Read(1, 500);
      if (answer.size() == 1 && (answer[0] & 0x93) == 0x12) return answer[0];
    }
    return -1;
  }
};

TEST_F(SerialStatusTest, AnswersEveryRealTimeStatusRequest) {
  SerialPort port(sim.PortName());
  ASSERT_TRUE(port.IsOpen()) << sim.PortName();
  for (unsigned char n = 1; n <= 4; ++n) {
    const int status = RealTimeStatus(port, n);
    EXPECT_NE(status, -1) << "n=" << int(n);
  }
}

struct StateCase {
  const char* command;
  const char* restore;
  unsigned char n;
  int bits;
};

TEST_F(SerialStatusTest, StatusBitsFollowTheControlChannel) {
  const StateCase cases[] = {
      {"cover open", "cover closed", 2, 0x04},
      {"paper end", "paper ok", 4, 0x60},
  };
  SerialPort port(sim.PortName());
  ASSERT_TRUE(port.IsOpen());
  for (const auto& c : cases) {
    EXPECT_EQ(RealTimeStatus(port, c.n) & c.bits, 0) << c.command;
    ASSERT_EQ(sim.Control(c.command), "OK");
    EXPECT_EQ(RealTimeStatus(port, c.n) & c.bits, c.bits) << c.command;
    ASSERT_EQ(sim.Control(c.restore), "OK");
    EXPECT_EQ(RealTimeStatus(port, c.n) & c.bits, 0) << c.restore;
  }
}

TEST_F(SerialStatusTest, RecordsWhatItReceived) {
  SerialPort port(sim.PortName());
  ASSERT_TRUE(port.IsOpen());
  ASSERT_TRUE(port.Write({0x1B, 0x40, 'H', 'i', 0x0A}));
  std::string received;
  for (int i = 0; i < 250 && received != "5"; ++i) {
    received = sim.Query("received");
    Sleep(20);
  }
  EXPECT_EQ(received, "5");
}

}  // namespace
}  // namespace rz::harness
