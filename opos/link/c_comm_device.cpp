/*
 * Starts and stops the worker threads of a printer link, sets its flags for a new enable and keeps
 * the bytes that were read but not parsed. A serial link runs four threads: power check, send,
 * data output and receive. A parallel or USB link runs a single data-output thread. Both kinds
 * create the data-ready event before the first thread starts and close it after the last one has
 * been stopped.
 */
#include "opos/link/c_comm_device.h"

#include "ports/port_seam.h"

namespace rz::opos {

CCommDevice::CCommDevice(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings, CLog* log,
                         win32::CriticalSection* logLock)
    : owner_(owner),
      dataOutputThread_("同期・非同期処理用スレッド終了に成功しました。", "同期・非同期処理用スレッド終了に失敗しました。 = %d"),
      sendThread_("送信スレッド終了に成功しました。", "送信スレッド終了に失敗しました。 = %d"),
      powerCheckThread_("電源監視スレッド終了に成功しました。", "電源監視スレッド終了に失敗しました。 = %d"),
      recvThread_("受信スレッド終了に成功しました。", "受信スレッド終了に失敗しました。 = %d"),
      parallelDataOutputThread_("同期・非同期処理用スレッド終了に成功しました。",
                                "同期・非同期処理用スレッド終了に失敗しました。 = %d"),
      deviceState_(deviceState),
      settings_(settings),
      log_(log, logLock),
      sharedPort_(LinkLog(log, logLock)) {
  (void)owner_;
  (void)deviceState_;
}

// A seam that was set for this link comes first; otherwise the process-wide one is looked up on
// each call.
ports::PortSeam& CCommDevice::Seam() const { return seam_ != nullptr ? *seam_ : ports::CurrentPortSeam(); }

// The flags are set directly and not through setters such as SetOutputComplete, so this wakes no
// waiting thread.
int CCommDevice::InitEnableState() {
  power_.Set(1);
  outputComplete_.Set(1);
  answerReceived_.Set(1);
  sendAbort_.Set(0);
  sendError_.Set(0);
  queues_.Ids().Set(1);
  pendingRestore_.Set(-1);
  return 0;
}

int CCommDevice::StartPowerCheckThread() {
  return powerCheckThread_.Start([this](const win32::StopFlag& stop) { DoPowerCheckThreadSerial(stop); });
}
int CCommDevice::StartDataOutputThread() {
  return dataOutputThread_.Start([this](const win32::StopFlag& stop) { DoDataOutputThreadSerial(stop); });
}
int CCommDevice::StartRecvThread() {
  return recvThread_.Start([this](const win32::StopFlag& stop) { DoRecvThreadSerial(stop); });
}
int CCommDevice::StartSendThread() {
  return sendThread_.Start([this](const win32::StopFlag& stop) { DoSendThreadSerial(stop); });
}

int CCommDevice::StopPowerCheckThread() { return powerCheckThread_.Stop(log_); }
int CCommDevice::StopDataOutputThread() {
  // The data-output thread first: while it finishes its request, the send thread still
  // takes what it hands over.
  dataOutputThread_.Stop(log_);
  // The send thread is stopped here as well, which is why StopThreads has no call of its own for
  // it. Kept data is discarded last, when neither thread should add to it any more.
  StopSendThread();
  DiscardKeptData();
  return 0;
}
int CCommDevice::StopRecvThread() { return recvThread_.Stop(log_); }
int CCommDevice::StopSendThread() { return sendThread_.Stop(log_); }
int CCommDevice::StopDataOutputThreadParallel() { return parallelDataOutputThread_.Stop(log_); }

bool CCommDevice::CreateDataReadyEvent() {
  // The event is manual-reset and starts unsignalled. An event that already exists is kept, so a
  // repeated start goes on with the same handle.
  if (dataReady_ == nullptr) dataReady_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return dataReady_ != nullptr;
}

void CCommDevice::CloseDataReadyEvent() {
  if (dataReady_ != nullptr) CloseHandle(dataReady_);
  dataReady_ = nullptr;
}

// Success is 1 here but 0 in the starters it calls. A failure does not undo the steps before it:
// if the receive thread cannot start, the other three and the event remain until StopThreads is
// called.
int CCommDevice::StartThreads() {
  if (!CreateDataReadyEvent()) return 0;
  if (StartPowerCheckThread() != 0) return 0;
  // The send thread starts before the data-output thread that feeds it: a link whose send
  // thread cannot run fails here instead of leaving its callers waiting.
  if (StartSendThread() != 0) return 0;
  if (StartDataOutputThread() != 0) return 0;
  if (StartRecvThread() != 0) return 0;
  return 1;
}

int CCommDevice::StartParallelThreads() {
  if (!CreateDataReadyEvent()) return 0;
  return StartDataOutputThreadParallel() == 0 ? 1 : 0;
}

int CCommDevice::StopThreads() {
  StopDataOutputThread();
  StopPowerCheckThread();
  StopRecvThread();
  // Closed after the stop calls, so that the workers do not have the handle taken away while they
  // use it. It is set to null as well, and the next start creates a new one.
  CloseDataReadyEvent();
  return 1;
}

int CCommDevice::StopParallelThreads() {
  StopDataOutputThreadParallel();
  CloseDataReadyEvent();
  return 1;
}

int CCommDevice::TakeReceivedByte(std::uint8_t* byte) {
  // With nothing waiting, the caller's byte is left as it was.
  if (received_.empty()) return 0;
  *byte = received_.front();
  received_.pop_front();
  return 1;
}

// Reduces the waiting bytes to the complete power-on notices among them, so that a restart of the
// printer is not lost with the stale data. For example, 41 3B 31 00 42 3B 31 leaves 3B 31 00: the
// other bytes and the unfinished notice at the end are gone.
void CCommDevice::KeepPowerOnNotices() {
  int notices = 0;
  int expect = 0;  // 0: 0x3B, 1: 0x31, 2: 0x00
  for (std::uint8_t byte : received_) {
    if (expect == 0) {
      if (byte == 0x3B) expect = 1;
    } else if (expect == 1) {
      expect = byte == 0x31 ? 2 : 0;
    } else {
      if (byte == 0x00) ++notices;
      expect = 0;
    }
  }
  // The notices were counted first because the queue is emptied here and then refilled with that
  // many identical copies.
  received_.clear();
  for (int i = 0; i < notices; ++i) received_.insert(received_.end(), {0x3B, 0x31, 0x00});
}

}  // namespace rz::opos
