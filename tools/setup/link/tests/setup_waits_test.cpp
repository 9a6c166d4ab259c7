// The link's waits for a printer that restarts, on a clock whose pauses pass at once.
#include <gtest/gtest.h>

#include <functional>

#include "played_printer.h"
#include "setup_printer_link.h"

namespace rz::setup {
namespace {

using FakeClock = testing::TestClock;

// DSR and the parallel status follow a script over the clock's time.
class ScriptedSeam : public ports::PortSeam {
 public:
  explicit ScriptedSeam(FakeClock& clock) : clock_(clock) {}
  // Gives three results: no script means the listing itself failed, a script returning false means
  // an empty list, and true means the one printer.
  std::optional<std::vector<std::string>> UsbPrinterDevicePaths() override {
    if (!usbPresent) return std::nullopt;
    if (usbPresent(clock_.now)) return std::vector<std::string>{"\\\\?\\usb#vid_2b9d&pid_7a08#123#{x}"};
    return std::vector<std::string>{};
  }
  // The call itself succeeds at any time; only the DSR bit follows the script. ready must be set
  // before this is called, as an empty std::function throws.
  bool ModemStatus(HANDLE, const std::string&, DWORD* status) override {
    *status = ready(clock_.now) ? MS_DSR_ON : 0;
    return true;
  }
  bool ParallelStatus(HANDLE, const std::string&, BYTE* status, DWORD) override {
    *status = ready(clock_.now) ? 0x80 : 0x18;
    return true;
  }
  bool IcmpEcho(const std::string&, DWORD) override { return false; }

  // Both scripts are asked again at each call with the clock's current time, so the waits' own
  // pauses move them forward.
  std::function<bool(std::uint64_t)> ready;
  std::function<bool(std::uint64_t)> usbPresent;

 private:
  FakeClock& clock_;
};

// A made-up value that no system call gets here; ScriptedSeam ignores its port argument.
const HANDLE kPort = reinterpret_cast<HANDLE>(0x40);

// A reset counts only when the line drops and then comes back, each within its own time limit. In
// the last case the return after 30 s is still in time for serial but too late for parallel, so
// the two limits must differ.
TEST(SetupWaits, ReadyLineLeavesAndReturnsWithinEachPhase) {
  struct Case {
    const char* what;
    std::function<bool(std::uint64_t)> ready;
    bool serialOk, parallelOk;
  };
  const Case cases[] = {
      {"restarts", [](std::uint64_t t) { return t < 300 || t > 2000; }, true, true},
      {"never leaves", [](std::uint64_t) { return true; }, false, false},
      {"never returns", [](std::uint64_t t) { return t < 10; }, false, false},
      {"returns at 19.9 s of the second phase", [](std::uint64_t t) { return t < 5 || t > 19904; }, true, true},
      {"returns only after 30 s", [](std::uint64_t t) { return t < 5 || t > 30000; }, true, false},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    ScriptedSeam seam(clock);
    seam.ready = c.ready;
    SetupPrinterLink link(seam, clock);
    EXPECT_EQ(link.WaitSerialReset(kPort, "COM1"), c.serialOk) << c.what;
    // The scripts use absolute times, so the parallel wait has to start from 0 again.
    clock.now = 0;
    EXPECT_EQ(link.WaitParallelReset(kPort, "LPT1"), c.parallelOk) << c.what;
  }
}

// Between two drops the line is on for only seven milliseconds, such as 17 to 23, too few for the
// eleven polls in a row that are needed. The last drop is at 992 = 124 * 8; the polls from 993 to
// 1003 are the eleven that end the wait.
TEST(SetupWaits, FlickeringDsrRestartsTheCountOfPolls) {
  FakeClock clock;
  ScriptedSeam seam(clock);
  // Off at 5 ms; then on, except at every 8th millisecond until 1000 ms.
  seam.ready = [](std::uint64_t t) { return t < 5 || (t > 10 && (t >= 1000 || t % 8 != 0)); };
  SetupPrinterLink link(seam, clock);
  ASSERT_TRUE(link.WaitSerialReset(kPort, "COM1"));
  EXPECT_EQ(clock.now, 1003u);  // the eleventh poll after the last drop at 992 ms
}

TEST(SetupWaits, UsbPrinterLeavesAndReturns) {
  FakeClock clock;
  ScriptedSeam seam(clock);
  SetupPrinterLink link(seam, clock);
  link.SetUsbDeviceId("vid_2b9d&pid_7a08");
  const std::string path = "\\\\?\\usb#vid_2b9d&pid_7a08#123#{x}";
  // Gone from 600 to 1400 ms inclusive, which is longer than the 200 ms between polls, so a poll
  // cannot miss it.
  seam.usbPresent = [](std::uint64_t t) { return t < 600 || t > 1400; };
  EXPECT_TRUE(link.WaitUsbReconnect(path, 5000, 200));
  clock.now = 0;
  seam.usbPresent = [](std::uint64_t) { return true; };
  // A printer that stays listed has not restarted, so its presence alone must not end the wait
  // with success.
  EXPECT_FALSE(link.WaitUsbReconnect(path, 5000, 1));
  EXPECT_EQ(link.FindUsbPrinter(path), UsbPresence::kPresent);
  // Only 124 instead of 123 differs, so the device id alone is not enough for a match; the path
  // must agree.
  EXPECT_EQ(link.FindUsbPrinter("\\\\?\\usb#vid_2b9d&pid_7a08#124#{x}"), UsbPresence::kAbsent);
  seam.usbPresent = nullptr;
  EXPECT_EQ(link.FindUsbPrinter(path), UsbPresence::kFailed);
}

TEST(SetupWaits, ResetAnswerScanner) {
  const std::vector<std::uint8_t> stream = {';', ';', '3', 0};
  ResetAnswerScanner usb(false);
  ResetAnswerScanner lan(true);
  bool usbFound = false, lanFound = false;
  for (std::uint8_t b : stream) {
    usbFound = usb.Add(b) || usbFound;
    // Add stands to the left of ||, so the scanner gets each byte even after a match; swapped, the
    // short circuit would withhold the rest.
    lanFound = lan.Add(b) || lanFound;
  }
  EXPECT_FALSE(usbFound);  // the second ';' returns the USB scanner to its start
  EXPECT_TRUE(lanFound);
}

}  // namespace
}  // namespace rz::setup
