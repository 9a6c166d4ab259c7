// Overlapped reads and writes on a serial line to the printer simulator: reads with the link's
// port time-outs (a read ends 10 ms after it began); a write cut off at its time-out while the
// printer takes nothing says how much of it the port took; a simulated USB printer read as a
// printer-class device.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "own_port_seam.h"
#include "ports/overlapped_io.h"
#include "pump.h"
#include "simulator_fixture.h"
#include "simulator_line.h"
#include "wait_until.h"
#include "win32/unique_handle.h"

namespace rz::ports {
namespace {

class OverlappedReadTest : public harness::SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    const std::string path = "\\\\.\\" + sim.PortName();
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    port = win32::UniqueHandle(handle);
    ASSERT_TRUE(harness::SetSimulatorLine(port.Get(), COMMTIMEOUTS{0, 0, 10, 0, 2000}));
  }
  win32::UniqueHandle port;
};

// Wine ends such a read with a time-out status, Windows with success: either way it is a read
// that found nothing, not a failure.
TEST_F(OverlappedReadTest, ReadThatRunsOutItsPortTimeOutIsDoneWithNothing) {
  std::uint8_t buffer[8] = {};
  const IoOutcome read = ReadOverlapped(port.Get(), buffer, sizeof buffer, 1000);
  EXPECT_EQ(read.kind, IoOutcome::Kind::kDone) << "error " << read.error;
  EXPECT_EQ(read.bytes, 0u);
}

TEST_F(OverlappedReadTest, ReadKeepsWhatArrivedBeforeThePortTimeOut) {
  static constexpr std::uint8_t kStatusRequest[] = {0x10, 0x04, 0x01};
  ASSERT_TRUE(WriteOverlapped(port.Get(), kStatusRequest, sizeof kStatusRequest, 2000).Done());
  std::uint8_t buffer[8] = {};
  IoOutcome read;
  for (int attempt = 0; attempt < 500 && read.bytes == 0; ++attempt) {
    read = ReadOverlapped(port.Get(), buffer, sizeof buffer, 1000);
    ASSERT_EQ(read.kind, IoOutcome::Kind::kDone) << "error " << read.error;
  }
  ASSERT_GE(read.bytes, 1u);
  EXPECT_EQ(buffer[0] & 0x93, 0x12) << "the printer's status byte";
}

// A simulated USB printer opened from its seam's list: a read of a large buffer waits for the
// first byte and ends by itself with the answer that arrived, as a printer-class read does.
class UsbPrinterReadTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    return harness::SimulatorProcess::Options::QuietUsbPrinter('O');
  }
};

TEST_F(UsbPrinterReadTest, ReadEndsWithTheAnswerThatArrived) {
  harness::OwnPortSeam seam;
  ASSERT_TRUE(seam.Route(sim));
  ASSERT_TRUE(harness::WaitUntil([&] { return sim.Query("usb-path") != "-"; }, 10000));
  const std::string path = sim.Query("usb-path");
  const auto listed = seam.Seam().UsbPrinterDevicePaths();
  ASSERT_TRUE(listed && std::find(listed->begin(), listed->end(), path) != listed->end()) << path;
  win32::UniqueHandle port(OpenUsbPrinter(seam.Seam(), path));
  ASSERT_NE(port.Get(), INVALID_HANDLE_VALUE);

  std::vector<std::uint8_t> buffer(2048);
  win32::UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  DWORD bytes = 0;
  const BOOL started = ReadFile(port.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &bytes, &overlapped);
  ASSERT_TRUE(!started && GetLastError() == ERROR_IO_PENDING) << "a read of a silent printer waits for its first byte";
  static constexpr std::uint8_t kStatusRequest[] = {0x10, 0x04, 0x01};
  ASSERT_TRUE(WriteOverlapped(port.Get(), kStatusRequest, sizeof kStatusRequest, 5000).Done());
  const DWORD waited = WaitForSingleObject(event.Get(), 20000);
  if (waited != WAIT_OBJECT_0) CancelIoEx(port.Get(), &overlapped);
  GetOverlappedResult(port.Get(), &overlapped, &bytes, TRUE);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the read waited for the whole buffer";
  ASSERT_EQ(bytes, 1u);
  EXPECT_EQ(buffer[0] & 0x93, 0x12) << "the printer's status byte";
}

using OverlappedWriteTest = harness::SimulatorTest;

TEST_F(OverlappedWriteTest, WriteCutOffAtItsTimeOutCountsWhatThePortTook) {
  ASSERT_EQ(sim.Control("input stall"), "OK");
  const std::string path = "\\\\.\\" + sim.PortName();
  win32::UniqueHandle port(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OVERLAPPED, nullptr));
  ASSERT_TRUE(port) << GetLastError();
  // More than the printer's buffer and the line can hold together.
  const std::vector<std::uint8_t> bytes(512 * 1024, 'a');
  const IoOutcome write = WriteOverlapped(port.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), 500);
  EXPECT_EQ(write.kind, IoOutcome::Kind::kTimedOut);
  EXPECT_GT(write.bytes, 0u) << "the port took part of it";
  EXPECT_LT(write.bytes, bytes.size());
  ASSERT_EQ(sim.Control("input normal"), "OK");
  const std::string taken = std::to_string(write.bytes);
  EXPECT_TRUE(harness::PumpUntil([&] { return sim.Query("received") == taken; }, 20000))
      << "the printer received " << sim.Query("received") << " bytes";
}

}  // namespace
}  // namespace rz::ports
