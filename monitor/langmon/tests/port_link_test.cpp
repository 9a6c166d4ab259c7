// What the USB and parallel ports add to the status reading: the parallel port's IEEE 1284 modes
// around each read, and a USB printer unplugged and plugged in again while idle.
#include <gtest/gtest.h>

#include <utility>

#include "monitor_rig.h"
#include "simulator_port_fixture.h"

namespace rz::zenqlm::testing {
namespace {

constexpr DWORD kNotAvailableBits = 0x1000;

template <Link kLink>
class IdlePortTest : public SimulatorPortTest {
 protected:
  Link PortLink() const override { return kLink; }
  bool AutomaticStatus() const override { return false; }
  standins::PortMonitorStandin::PortRecord Record() { return rig.Spooler().PortMonitor().Record(portName); }
  int BlockStatus() { return rig.Block().status; }
  DWORD QueueStatus() { return rig.Queue().QueueStatus(rig.Printer()); }
};

using ParallelPortTest = IdlePortTest<Link::kLpt>;
using UsbPortTest = IdlePortTest<Link::kUsb>;

// The port's modes are asked for once, at the open; each read is followed by a return to
// forward-only mode and then to the saved modes: nibble reads (the port reported none) and
// Centronics writes.
TEST_F(ParallelPortTest, EachReadIsFollowedByTheModeNegotiation) {
  ASSERT_TRUE(WaitUntil([&] { return Record().negotiations.size() >= 6; }, 30000));
  const auto record = Record();
  EXPECT_EQ(record.modeRequests, 1);
  using Masks = std::pair<USHORT, USHORT>;
  for (std::size_t i = 0; i + 1 < record.negotiations.size(); i += 2) {
    EXPECT_EQ(record.negotiations[i], Masks(0, 1)) << i;
    EXPECT_EQ(record.negotiations[i + 1], Masks(4, 1)) << i;
  }
}

// Unplugged, the printer's device cannot be opened for the idle poll: the queue shows it not
// available. Plugged in again, it is found at the next poll and read as before.
TEST_F(UsbPortTest, AnUnpluggedPrinterIsNotAvailableUntilItIsPluggedInAgain) {
  ASSERT_TRUE(WaitUntil([&] { return Record().queries >= 1; }, 30000)) << "polled";
  ASSERT_EQ(sim.Control("usb unplugged"), "OK");
  ASSERT_TRUE(WaitUntil([&] { return QueueStatus() == kNotAvailableBits; }, 30000)) << QueueStatus();

  const int opens = Record().deviceOpens;
  ASSERT_EQ(sim.Control("usb plugged"), "OK");
  ASSERT_TRUE(WaitUntil([&] { return Record().deviceOpens > opens && QueueStatus() == 0; }, 30000)) << QueueStatus();
  ASSERT_EQ(sim.Control("paper end"), "OK");
  EXPECT_TRUE(WaitUntil([&] { return BlockStatus() == monitor::kStatusPaperEnd && QueueStatus() == 0x290; }, 30000))
      << BlockStatus();
}

}  // namespace
}  // namespace rz::zenqlm::testing
