// The seam's read that the port's read time-outs end, on a parallel port played by the printer
// simulator: a read of more bytes than arrive ends at its time-out with what came, every time.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ports/port_seam.h"
#include "simulator_fixture.h"
#include "win32/registry.h"
#include "win32/unique_handle.h"

namespace rz::ports {
namespace {

constexpr DWORD kReadCapacity = 16;
constexpr int kRounds = 200;

class SeamReadTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "parallel";
    options.extraArgs = {"--asb", "off"};
    return options;
  }

  void SetUp() override {
    SimulatorTest::SetUp();
    if (HasFatalFailure()) return;
    routeKey_ = "Software\\RZ240SeamReadTest\\" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, routeKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = LoadPortSeam(HKEY_CURRENT_USER, routeKey_);
    const std::string path = "\\\\.\\" + sim.PortName();
    port_.Reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr));
    ASSERT_TRUE(port_) << GetLastError();
    COMMTIMEOUTS timeouts{0, 0, 10, 0, 2000};  // the parallel link's
    ASSERT_TRUE(SetCommTimeouts(port_.Get(), &timeouts));
  }

  void TearDown() override {
    port_.Reset(nullptr);
    win32::DeleteKeyTree(HKEY_CURRENT_USER, routeKey_);
    SimulatorTest::TearDown();
  }

  IoOutcome Read(std::uint8_t* buffer) {
    return seam_->ReadUntilPortTimeOut(port_.Get(), sim.PortName(), buffer, kReadCapacity);
  }

  std::string routeKey_;
  std::unique_ptr<PortSeam> seam_;
  win32::UniqueHandle port_;
};

TEST_F(SeamReadTest, ReadWithNothingArrivingIsDoneWithNothing) {
  std::uint8_t buffer[kReadCapacity] = {};
  const IoOutcome read = Read(buffer);
  EXPECT_EQ(read.kind, IoOutcome::Kind::kDone) << "error " << read.error;
  EXPECT_EQ(read.bytes, 0u);
}

// Each round the printer sends a power-on notice (3 bytes) while reads of 16 bytes run: Wine's
// own read of a terminal could lose its time-out then and wait for 13 more bytes.
TEST_F(SeamReadTest, ReadOfMoreThanArrivesEndsWithWhatCame) {
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(sim.Control("emit 3B 31 00"), "OK");
    DWORD received = 0;
    for (int attempt = 0; attempt < 500 && received < 3; ++attempt) {
      std::uint8_t buffer[kReadCapacity] = {};
      const IoOutcome read = Read(buffer);
      ASSERT_EQ(read.kind, IoOutcome::Kind::kDone) << "round " << round << ", error " << read.error;
      ASSERT_LE(received + read.bytes, 3u) << "round " << round;
      received += read.bytes;
    }
    ASSERT_EQ(received, 3u) << "round " << round;
  }
}

}  // namespace
}  // namespace rz::ports
