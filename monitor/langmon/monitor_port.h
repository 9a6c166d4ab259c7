#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <atomic>
#include <memory>
#include <string>

#include "port_rules.h"
#include "win32/critical_section.h"
#include "win32/unique_handle.h"

namespace rz::zenqlm {

inline constexpr DWORD kPortTag = 0x4C58;

// Bits of MonitorPort::flags.
inline constexpr DWORD kJobStartedFlag = 0x1;       // between StartDocPort and EndDocPort
inline constexpr DWORD kWatcherStopFlag = 0x10000;  // the watcher must stop
inline constexpr DWORD kDataQueryFlag = 0x20000;    // GetPrinterDataFromPort talks to the printer

// Longest wait of a spooler call for a job lock or for a status thread to end.
inline constexpr DWORD kJobWaitLimitMs = 30000;

// Read mode: whether the job has written data yet.
inline constexpr int kReadModeBeforeData = 0;
inline constexpr int kReadModeAfterData = 2;

// Restart state of a job restarted for a hardware or communication error.
inline constexpr int kRestartNone = 0;
inline constexpr int kRestartRequested = 1;
inline constexpr int kRestartRunning = 2;

// A lock taken in one call and given back in another, possibly on another thread (the job lock
// is held from StartDocPort to EndDocPort), so it is a semaphore rather than a critical section.
class HandOverLock {
 public:
  HandOverLock() : semaphore_(CreateSemaphoreW(nullptr, 1, 1, nullptr)) {}
  bool TakeWithin(DWORD timeoutMs) { return WaitForSingleObject(semaphore_.Get(), timeoutMs) == WAIT_OBJECT_0; }
  bool TryTake() { return TakeWithin(0); }
  void Give() { ReleaseSemaphore(semaphore_.Get(), 1, nullptr); }
  // Taking it is a wait for this object.
  HANDLE Handle() const { return semaphore_.Get(); }

 private:
  win32::UniqueHandle semaphore_;
};

// IEEE 1284 mode masks of an LPT port (read mask, write mask).
struct Ieee1284Masks {
  USHORT readMask = 0;
  USHORT writeMask = 0;
};

// Everything the monitor keeps per open port.
struct PortContext {
  // The port monitor below; every call into it is made holding portLock.
  MONITOR2 below{};
  HANDLE belowPort = nullptr;
  bool started = false;  // the port monitor's StartDocPort was called and not yet ended
  win32::CriticalSection portLock;
  PortKind kind = PortKind::kOther;
  Ieee1284Masks ieee1284;

  // Printer and job, set by the spooler's calls.
  std::wstring printerName;
  HANDLE printer = nullptr;
  DWORD jobId = 0;
  std::wstring documentName, outputFile, dataType;  // of the DOC_INFO_1
  bool getJobFailed = false;
  std::wstring userName, jobDocument;  // the job's names in the queue, or "Unknown"
  std::string blockUser;               // the names as the status block holds them, fixed
  std::string blockDocument;           // before the job's status thread starts
  std::string portNameAnsi;
  HandOverLock jobLock;

  // Shared between the spooler's calls and the job's status thread.
  std::atomic<bool> dummyJob{false};
  std::atomic<bool> tracking{false};
  std::atomic<bool> holdsJobSemaphore{false};
  std::atomic<bool> portKindKnown{false};
  std::atomic<int> readMode{kReadModeBeforeData};
  std::atomic<bool> moreJobs{false};
  std::atomic<BOOL> lastWriteResult{TRUE};
  std::atomic<bool> blockBusy{false};
  std::atomic<int> lastStatus{0};
  std::atomic<bool> autoStatusSeen{false};
  std::atomic<int> autoStatusCode{0};
  std::atomic<DWORD> statusFlags{0};
  std::atomic<int> restartState{kRestartNone};
  std::atomic<bool> statusThreadActive{false};
  std::atomic<bool> finishRequest{false};
  std::atomic<bool> dummyHandshake{false};
  std::atomic<int> pendingStatus{0};
  std::atomic<bool> stopStatusThread{true};
  std::atomic<bool> statusThreadEnded{false};
  std::atomic<bool> needStatus{false};
  std::atomic<bool> abort{false};
  win32::UniqueHandle statusThread;
  std::atomic<unsigned> statusGeneration{0};  // a status thread of an earlier job that outlived it ends
  win32::UniqueHandle wakeEvent;        // auto-reset: wakes the status thread
  win32::UniqueHandle statusDoneEvent;  // auto-reset: the status thread saw an uncritical status
  win32::UniqueHandle suspendEvent;     // "Global\ZENQLMMonitor_Event_Suspend"

  // The port's watcher.
  win32::UniqueHandle watcherThread;
  win32::UniqueHandle watcherWakeEvent;  // manual-reset: set to stop the watcher at once
};

// The handle the spooler holds for an open port.
struct MonitorPort {
  explicit MonitorPort(std::wstring portName) : name(std::move(portName)) {}

  DWORD tag = kPortTag;
  const std::wstring name;
  std::atomic<DWORD> flags{0};
  PortContext context;
  std::atomic<DWORD> watcherThreadId{0};
};

using PortRef = std::shared_ptr<MonitorPort>;

}  // namespace rz::zenqlm
