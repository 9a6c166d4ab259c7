// The drop of what a USB or parallel printer sent before the device was enabled: one read,
// logged and thrown away, so that stale answers are not taken for answers to this session.
#include "opos/link/c_comm_device.h"

namespace rz::opos {
namespace {

constexpr DWORD kStaleReadBytes = 16;
constexpr DWORD kUsbStaleReadWaitMs = 1000;

}  // namespace

void CCommDevice::RecvDataInisitlaize() {
  if (IsParallelLink()) SetParallelMode(2);
  std::uint8_t buffer[kStaleReadBytes] = {};
  // A parallel read ends by the port's read time-outs; a USB read is cut off after a second.
  const ports::IoOutcome read = usb_ ? ReadPort(buffer, kStaleReadBytes, kUsbStaleReadWaitMs)
                                     : ReadPortUntilItsTimeOut(buffer, kStaleReadBytes);
  if (read.kind == ports::IoOutcome::Kind::kTimedOut) {
    log_.Error("データ受信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
  } else if (read.kind == ports::IoOutcome::Kind::kFailed && read.error != ERROR_INVALID_HANDLE) {
    log_.Error("データ受信中にWaitForSingleObject 実行後、オブジェクトの非シグナル状態を検知しました。");
  }
  if (read.bytes > 0) LogData(kLogInfo, "起動前受信データ", buffer, read.bytes, "RecvDataInisitlaize");
  if (IsParallelLink()) SetParallelMode(0);
}

}  // namespace rz::opos
