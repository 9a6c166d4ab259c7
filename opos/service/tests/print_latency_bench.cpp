// What a point-of-sale application waits for: one receipt line printed synchronously, and
// lines printed asynchronously until the last one's OutputComplete, on the serial link with
// the printer simulator answering at once. Prints figures; checks only that printing works.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

constexpr int kLines = 100;
const std::string kLine = "Coffee, large               2.40\n";
constexpr double kBitsPerByte = 10;  // 8 data bits, start and stop bit
constexpr double kBaud = 115200;

class PrintLatencyBench : public testing::PrinterOnSimulatorTest {
 protected:
  void SetUp() override {
    PrinterOnSimulatorTest::SetUp();
    OpenOnSimulator();
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
    ASSERT_EQ(sim.Control("clear"), "OK");
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  // Time since SetUp per line, beside the time the bytes the printer received take on the wire.
  void Report(const char* what) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double ms = 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
    const double bytes = std::stod(sim.Query("received"));
    std::printf("%-12s %7.2f ms per line   wire %5.2f ms per line (%.0f bytes per line, %d lines)\n", what,
                ms / kLines, 1000.0 * bytes * kBitsPerByte / kBaud / kLines, bytes / kLines, kLines);
  }

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER start_{};
};

TEST_F(PrintLatencyBench, Synchronous) {
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(printer->PrintNormal(2, kLine), OPOS_SUCCESS);
  Report("synchronous");
}

TEST_F(PrintLatencyBench, Asynchronous) {
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(printer->PrintNormal(2, kLine), OPOS_SUCCESS);
  const std::string last = "OutputComplete " + std::to_string(printer->Properties().OutputID);
  ASSERT_TRUE(PumpUntil([&] { return HasCall(last); }, kWaitMs));
  Report("asynchronous");
}

}  // namespace
}  // namespace rz::opos
