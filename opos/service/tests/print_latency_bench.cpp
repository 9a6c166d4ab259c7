// What a point-of-sale application waits for: one receipt line printed synchronously, and
// lines printed asynchronously until the last one's OutputComplete, with the printer simulator
// answering at once: on the serial link with the service object's log off (the setup tool's
// default) and on (LogLevel 0: every entry opens, appends to and closes the file), and on the
// LAN link through the KwLink32 stand-in with the log off. Prints figures; checks only that
// printing works.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "lan_printer_fixture.h"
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

// The printer that a bench prints on, and how the figures are labelled.
struct PrintTarget {
  CPOSPrinter& printer;
  const harness::SimulatorProcess& sim;
  std::function<bool(const std::string&)> hasCall;
  std::string label;  // "serial, log off"
  bool serialWire;    // the line time on a 115200-baud wire goes beside the figure
};

// The figure beside the bytes per line the printer received (and on the serial link the time
// they take on the wire).
void Report(const PrintTarget& target, const std::string& what, const std::string& figure) {
  const double bytes = std::stod(target.sim.Query("received"));
  std::printf("%-14s %-16s %-28s", what.c_str(), target.label.c_str(), figure.c_str());
  if (target.serialWire) std::printf(" wire %5.2f ms per line", 1000.0 * bytes * kBitsPerByte / kBaud / kLines);
  std::printf(" (%.0f bytes per line, %d lines)\n", bytes / kLines, kLines);
}

std::string Ms(const char* label, double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %6.2f ms", label, ms);
  return text;
}

// Each call timed: the mean and the median per line (the median leaves out the lines that a
// busy machine happened to hold up).
void PrintSynchronously(const PrintTarget& target) {
  std::vector<double> times;
  for (int i = 0; i < kLines; ++i) {
    const Stopwatch line;
    ASSERT_EQ(target.printer.PrintNormal(2, kLine), OPOS_SUCCESS);
    times.push_back(line.Ms());
  }
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / kLines;
  std::nth_element(times.begin(), times.begin() + kLines / 2, times.end());
  Report(target, "synchronous", Ms("mean", mean) + ", " + Ms("median", times[kLines / 2]));
}

// From the first call to the last line's OutputCompleteEvent, per line.
void PrintAsynchronously(const PrintTarget& target) {
  target.printer.SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  const Stopwatch all;
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(target.printer.PrintNormal(2, kLine), OPOS_SUCCESS);
  const std::string last = "OutputComplete " + std::to_string(target.printer.Properties().OutputID);
  ASSERT_TRUE(PumpUntil([&] { return target.hasCall(last); }, kWaitMs));
  Report(target, "asynchronous", Ms("per line", all.Ms() / kLines));
}

class PrintLatencyBench : public testing::PrinterOnSimulatorTest {
 protected:
  // Enabled on the simulator with the log on or off, nothing received yet.
  PrintTarget Start(bool logOn) {
    OpenOnSimulator("5000", "10000", {{"LogLevel", logOn ? "0" : "-1"}});
    EXPECT_EQ(Enable(1), OPOS_SUCCESS);
    EXPECT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
    EXPECT_EQ(sim.Control("clear"), "OK");
    return {*printer, sim, [this](const std::string& text) { return HasCall(text); },
            std::string("serial, log ") + (logOn ? "on" : "off"), true};
  }
  void PrintSynchronously(bool logOn) {
    const PrintTarget target = Start(logOn);
    if (!HasFailure()) opos::PrintSynchronously(target);
  }
  void PrintAsynchronously(bool logOn) {
    const PrintTarget target = Start(logOn);
    if (!HasFailure()) opos::PrintAsynchronously(target);
  }
};

class LanPrintLatencyBench : public testing::LanPrinterTest {
 protected:
  PrintTarget Start() {
    EXPECT_EQ(Enable(1), OPOS_SUCCESS);
    EXPECT_TRUE(PumpUntil([&] { return printer_->GetState() == OPOS_S_IDLE; }, kWaitMs));
    EXPECT_EQ(sim.Control("clear"), "OK");
    return {*printer_, sim, [this](const std::string& text) { return HasCall(text); }, "LAN, log off", false};
  }
};

TEST_F(PrintLatencyBench, SynchronousLogOff) { PrintSynchronously(false); }
TEST_F(PrintLatencyBench, AsynchronousLogOff) { PrintAsynchronously(false); }
TEST_F(PrintLatencyBench, SynchronousLogOn) { PrintSynchronously(true); }
TEST_F(PrintLatencyBench, AsynchronousLogOn) { PrintAsynchronously(true); }

TEST_F(LanPrintLatencyBench, Synchronous) {
  const PrintTarget target = Start();
  if (!HasFailure()) PrintSynchronously(target);
}
TEST_F(LanPrintLatencyBench, Asynchronous) {
  const PrintTarget target = Start();
  if (!HasFailure()) PrintAsynchronously(target);
}

}  // namespace
}  // namespace rz::opos
