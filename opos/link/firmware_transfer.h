#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace rz::opos {

class CPrinterDeviceState;
class LinkLog;
class OutputOwner;

// Results of a firmware chunk write and of the whole update.
inline constexpr int kFirmwareSent = 0;
inline constexpr int kFirmwareWriteFailed = 106;
inline constexpr int kFirmwarePowerLost = 108;
inline constexpr int kFirmwareFailure = 111;
inline constexpr int kFirmwareTimedOut = 112;

// GS e "READFIX": the printer answers with its firmware version.
inline constexpr std::uint8_t kFirmwareVersionRequest[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'F', 'I', 'X'};

// Models whose firmware update takes longer and that are brought back after a failure.
bool IsSlowRestartModel(const std::string& deviceName);

// What a link lends the firmware update: its state, its limits and its own ways to reach the
// printer.
struct FirmwareLink {
  CPrinterDeviceState& deviceState;
  const LinkLog& log;
  OutputOwner* outputOwner;
  std::string deviceName;
  DWORD restartMs;       // how long the printer may take to go off after the transfer
  DWORD versionWaitMs;   // how long its version answer may take
  std::function<void()> poll;            // reads the printer's answers where no thread does
  std::function<bool()> powerOn;         // the link's power flag
  std::function<void()> beforeTransfer;  // link-own preparation just before the first chunk
  std::function<int(const std::uint8_t*, std::size_t)> write;  // one chunk: 0, 106 or 108
  std::function<int(DWORD restartMs)> awaitRestart;  // the printer went off: back and ready; 0 or 112
  std::function<int()> requestVersion;               // non-zero when the request was sent
  std::function<void()> restore;                     // brings a slow-restart model back after a failure
};

// The update on the link's data-output thread: the file written in chunks of 5120 bytes with
// StatusUpdate progress, the printer's restart awaited and its new version compared with the
// file's. 0, 106, 111 or 112; StatusUpdate 2200 on success, 2201 on failure.
int RunFirmwareUpdate(const FirmwareLink& link, const std::string& fileName);

}  // namespace rz::opos
