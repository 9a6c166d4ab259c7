// What a point-of-sale application waits for: one receipt line printed synchronously, and
// lines printed asynchronously until the last one's OutputComplete, on the serial link with
// the printer simulator answering at once, with the service object's log off (the setup
// tool's default) and on (LogLevel 0: every entry opens, appends to and closes the file).
// Prints figures; checks only that printing works.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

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

class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double Ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER start_{};
};

class PrintLatencyBench : public testing::PrinterOnSimulatorTest {
 protected:
  // Enabled on the simulator with the log on or off, nothing received yet.
  void Start(bool logOn) {
    OpenOnSimulator("5000", "10000", {{"LogLevel", logOn ? "0" : "-1"}});
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  // The figure beside the time the bytes the printer received take on the wire.
  void Report(const std::string& what, const std::string& figure) {
    const double bytes = std::stod(sim.Query("received"));
    std::printf("%-22s %-28s wire %5.2f ms per line (%.0f bytes per line, %d lines)\n", what.c_str(), figure.c_str(),
                1000.0 * bytes * kBitsPerByte / kBaud / kLines, bytes / kLines, kLines);
  }
  static std::string Ms(const char* label, double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %6.2f ms", label, ms);
    return text;
  }

  // Each call timed: the mean and the median per line (the median leaves out the lines that a
  // busy machine happened to hold up).
  void PrintSynchronously(bool logOn) {
    Start(logOn);
    if (HasFatalFailure()) return;
    std::vector<double> times;
    for (int i = 0; i < kLines; ++i) {
      const Stopwatch line;
      ASSERT_EQ(printer->PrintNormal(2, kLine), OPOS_SUCCESS);
      times.push_back(line.Ms());
    }
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / kLines;
    std::nth_element(times.begin(), times.begin() + kLines / 2, times.end());
    Report(std::string("synchronous, log ") + (logOn ? "on" : "off"),
           Ms("mean", mean) + ", " + Ms("median", times[kLines / 2]));
  }
  // From the first call to the last line's OutputCompleteEvent, per line.
  void PrintAsynchronously(bool logOn) {
    Start(logOn);
    if (HasFatalFailure()) return;
    printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
    const Stopwatch all;
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(printer->PrintNormal(2, kLine), OPOS_SUCCESS);
    const std::string last = "OutputComplete " + std::to_string(printer->Properties().OutputID);
    ASSERT_TRUE(PumpUntil([&] { return HasCall(last); }, kWaitMs));
    Report(std::string("asynchronous, log ") + (logOn ? "on" : "off"), Ms("per line", all.Ms() / kLines));
  }
};

TEST_F(PrintLatencyBench, SynchronousLogOff) { PrintSynchronously(false); }
TEST_F(PrintLatencyBench, AsynchronousLogOff) { PrintAsynchronously(false); }
TEST_F(PrintLatencyBench, SynchronousLogOn) { PrintSynchronously(true); }
TEST_F(PrintLatencyBench, AsynchronousLogOn) { PrintAsynchronously(true); }

}  // namespace
}  // namespace rz::opos
