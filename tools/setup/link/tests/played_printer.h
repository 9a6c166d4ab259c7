#pragma once
// A printer played in-process on a test clock, behind the port seam, the port I/O and the LAN
// library's entry points: it answers the serial-number request and the reset with '3', and
// restarts after the plain reset and after the end of user-setting mode. A script makes it
// slow, silent, refuse a write or stay off after a restart; its waits take no real time.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ports/port_seam.h"
#include "printer_io.h"
#include "setup_clock.h"

namespace rz::setup::testing {

class TestClock : public SetupClock {
 public:
  std::uint64_t NowMs() override { return now; }
  void SleepMs(unsigned ms) override { now += ms; }
  std::uint64_t now = 0;
};

inline constexpr char kPlayedUsbPath[] = "\\\\?\\usb#vid_3e51&pid_4c71#123#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
inline constexpr char kPlayedPort[] = "COM7";

class PlayedPrinter : public ports::PortSeam, public PrinterIo {
 public:
  struct Script {
    std::string serialNumber = "4711";
    std::uint64_t answerMs = 20;                   // serial-number answer after the request
    std::optional<std::uint64_t> resetAnswerMs = 20;  // ';' '3' NUL after the '3' frame; none: never
    std::uint64_t restartMs = 800;                 // how long the printer is away in a restart
    int silentRestart = 0;  // this restart (1 = the first) never begins: the printer stays as it is
    int deadRestart = 0;    // this restart never ends: the power went off
    int refusedWrite = 0;   // this write (1 = the first) fails at once
    int stalledWrite = 0;   // this write never completes
  };

  PlayedPrinter(TestClock& clock, Script script);
  ~PlayedPrinter() override;

  // What the printer took, in order.
  const std::vector<std::uint8_t>& Received() const { return received_; }
  int Restarts() const { return static_cast<int>(restarts_.size()); }

  // Port seam.
  std::optional<std::vector<std::string>> UsbPrinterDevicePaths() override;
  bool ModemStatus(HANDLE port, const std::string& portName, DWORD* status) override;
  bool ParallelStatus(HANDLE port, const std::string& portName, BYTE* status, DWORD timeoutMs) override;
  bool IcmpEcho(const std::string& address, DWORD timeoutMs) override;

  // Port I/O; a port is an event handle of its own.
  HANDLE Open(const std::string& path) override;
  HANDLE OpenUsbPrinter(ports::PortSeam&, const std::string& devicePath) override { return Open(devicePath); }
  ports::IoOutcome Write(HANDLE port, const void* data, DWORD length, DWORD timeoutMs) override;
  ports::IoOutcome Read(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs) override;
  const kwlink::KwFunctions* LanLibrary() override;

  // The LAN library's calls, for the played entry points.
  bool LanWrite(const std::uint8_t* data, long count);
  bool LanReceive(std::uint8_t* byte);

 private:
  struct Restart {
    std::uint64_t start;
    std::uint64_t end;  // UINT64_MAX: never
  };
  struct Pending {
    std::uint64_t due;
    std::uint8_t byte;
  };
  bool Ready() const;
  bool Take(const std::vector<std::uint8_t>& bytes);
  void Answer(std::uint64_t afterMs, const std::vector<std::uint8_t>& bytes);
  void BeginRestart();

  TestClock& clock_;
  Script script_;
  int writes_ = 0;
  int triggers_ = 0;
  std::vector<std::uint8_t> received_;
  std::vector<Restart> restarts_;
  std::deque<Pending> answers_;
  kwlink::KwFunctions lan_;
};

}  // namespace rz::setup::testing
