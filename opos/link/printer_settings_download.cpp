/*
 * Sends a device entry's settings block to the printer and reports whether the printer came back
 * afterwards. The port kind chooses the block variant, then both senders take one path: log the
 * block, write it in a single overlapped write, wait for the restart. A failed write returns 0
 * without that wait.
 */
#include "opos/link/printer_settings_download.h"

#include <functional>

#include "ports/overlapped_io.h"
#include "opos/link/printer_setting_block.h"

namespace rz::opos {
namespace {

constexpr DWORD kUsbWriteWaitMs = 1500;

int SendBlock(CCommDevice& link, const std::vector<std::uint8_t>& block, std::string_view title, HANDLE port,
              const CPrinterSettings& settings) {
  link.LogData(kLogInfo, title, block.data(), block.size(), "送信前データ");
  // A USB write is given up after 1.5 s; on the other ports it may block with no limit.
  const DWORD wait = settings.IsUsb() ? kUsbWriteWaitMs : INFINITE;
  const ports::IoOutcome written = ports::WriteOverlapped(port, block.data(), static_cast<DWORD>(block.size()), wait);
  if (!written.Done()) {
    link.Log().Error(LogText("設定データの送信に失敗しました。 = %lu", written.error));
    return 0;
  }
  const int restarted = WaitForPrinterRestart(link, settings);
  if (!restarted) link.Log().Error("the printer did not restart after the settings");
  return restarted;
}

// Polls every millisecond while `condition` holds; false when `limitMs` passed first.
bool PollWhile(const std::function<bool()>& condition, ULONGLONG limitMs) {
  const ULONGLONG start = GetTickCount64();
  while (condition()) {
    // The limit is tested only while the condition still holds, so a change seen late still counts
    // as success.
    if (GetTickCount64() - start > limitMs) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace

int SendPrinterSetting(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                       HANDLE port) {
  if (settings.IsSerial()) return SendPrinterSettingSerial(link, settings, deviceName, 1, port);
  if (settings.IsParallel()) return SendPrinterSettingParallel(link, settings, deviceName, port);
  // USB shares the serial sender; marker 0 makes it ask for the USB block.
  if (settings.IsUsb()) return SendPrinterSettingSerial(link, settings, deviceName, 0, port);
  return 0;
}

int SendPrinterSettingSerial(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                             int serialMarker, HANDLE port) {
  const auto block =
      BuildPrinterSettingBlock(settings, deviceName, serialMarker != 0 ? SettingPort::Serial : SettingPort::Usb);
  return SendBlock(link, block, "PrinterSetting_SERIAL", port, settings);
}

int SendPrinterSettingParallel(CCommDevice& link, const CPrinterSettings& settings, const std::string& deviceName,
                               HANDLE port) {
  const auto block = BuildPrinterSettingBlock(settings, deviceName, SettingPort::Parallel);
  return SendBlock(link, block, "PrinterSetting_PARALLEL", port, settings);
}

int WaitForPrinterRestart(CCommDevice& link, const CPrinterSettings& settings) {
  if (settings.IsParallel()) {
    // The status must drop to 0 before it may rise again; without this first phase a printer that
    // has not gone down yet would pass as restarted.
    if (!PollWhile([&] { return link.CheckPortStatus() != 0; }, 5000)) return 0;
    return PollWhile([&] { return link.CheckPortStatus() == 0; }, 5000) ? 1 : 0;
  }
  if (settings.IsSerial()) {
    if (!PollWhile([&] { return link.IsPowerOn() != 0; }, 10000)) return 0;
    int onInRow = 0;
    return PollWhile(
               [&] {
                 // One off poll puts the count back to 0: after ten on and one off, eleven more on
                 // polls in a row are needed.
                 onInRow = link.IsPowerOn() != 0 ? onInRow + 1 : 0;
                 return onInRow <= 10;
               },
               10000)
               ? 1
               : 0;
  }
  return 1;
}

}  // namespace rz::opos
