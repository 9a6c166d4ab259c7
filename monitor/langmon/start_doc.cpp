/*
 * Starts a print job on a port. StartDocPort takes the port's job lock, then the port-list lock,
 * tries for the job semaphore, opens the printer, starts the port monitor below and asks the
 * spooler whether the job still exists before it starts the status thread. On success the job lock
 * stays held and kJobStartedFlag stays set after the return; a start that fails later than the
 * flag checks is undone by AbandonStart. A job is followed in the status block only if it got the
 * semaphore.
 */
#include "entries.h"
#include "job_block.h"
#include "monitor_state.h"
#include "monitor_table.h"
#include "port_threads.h"

namespace rz::zenqlm {
namespace {

using monitor::StatusBlock;

// Undoes what StartDocPort took when it fails part-way.
void AbandonStart(PortContext& c, MonitorPort& port) {
  port.flags &= ~kJobStartedFlag;
  // The exchange gives the semaphore back once, and only if this start had taken it.
  if (c.holdsJobSemaphore.exchange(false)) Monitor::Instance().GiveJobSemaphore();
  c.jobLock.Give();
}

// Does nothing below when the port monitor was not started, as for a wake-up job on most ports.
// Clearing the flag lets the next StartBelowJob call pfnStartDocPort again.
void EndBelowJob(PortContext& c) {
  win32::Lock portLock(c.portLock);
  if (c.started) c.below.pfnEndDocPort(c.belowPort);
  c.started = false;
}

bool OpenJobPrinter(PortContext& c, const wchar_t* printerName) {
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  // The printer handle is kept from job to job. A new name closes it, and since ClosePrinter
  // clears c.printer, the open below then runs for the new queue.
  if (c.printerName != printerName) {
    c.printerName = printerName;
    spooler.ClosePrinter(c.printer);
  }
  if (!c.printer) c.printer = spooler.OpenPrinter(c.printerName, 0);
  return c.printer != nullptr;
}

void KeepDocument(PortContext& c, DWORD jobId, const DOC_INFO_1W& doc) {
  c.jobId = jobId;
  // Null strings are stored as empty ones. With an empty document name the status thread skips its
  // status passes.
  c.documentName = doc.pDocName ? doc.pDocName : L"";
  c.outputFile = doc.pOutputFile ? doc.pOutputFile : L"";
  c.dataType = doc.pDatatype ? doc.pDatatype : L"";
}

// The wake-up job starts the port monitor only on COM ports (and USB ports of Windows 5.0);
// every other job starts it once. False with the error set when the port monitor refused.
bool StartBelowJob(PortContext& c, LPWSTR printerName, DWORD jobId, LPBYTE docInfo) {
  const bool startsBelow = !c.dummyJob || c.kind == PortKind::kCom || (c.kind == PortKind::kUsb && IsWindows50());
  // True can also mean that nothing had to start: a wake-up job on an LPT port leaves c.started
  // false, and EndBelowJob then skips pfnEndDocPort.
  if (!startsBelow || c.started) return true;
  win32::Lock portLock(c.portLock);
  if (!c.below.pfnStartDocPort(c.belowPort, printerName, jobId, 1, docInfo)) return false;
  c.started = true;
  return true;
}

// Needs c.printer open and c.jobId set, so it runs after OpenJobPrinter and KeepDocument.
void FailWakeUpJob(PortContext& c) {
  UpdateBlockFor(c, [](StatusBlock& block) {
    block.status = monitor::kStatusCommunicationError;
    monitor::SetField(block.userName, "");
    monitor::SetField(block.documentName, "");
  });
  Monitor::Instance().SpoolerCalls().SetJobCommand(c.printer, c.jobId, JOB_CONTROL_CANCEL);
}

// The block at the start of a job whose status this port follows.
void OpenJobInBlock(PortContext& c) {
  const int lastStatus = c.lastStatus;
  // A cancel request left in the block must not hit a fresh job, but one that arrives around a
  // restart still belongs to this job and is kept.
  const bool clearCancel = c.restartState == kRestartNone;
  const std::string portName = c.portNameAnsi;
  UpdateBlockFor(c, [&](StatusBlock& block) {
    if (clearCancel && block.cancelRequest == monitor::kCancelRequested) {
      block.cancelRequest = 0;
      block.status = lastStatus;
    }
    // A sticky last status is not carried into the new job here; the block keeps the status it
    // has.
    if (!IsStickyStatus(lastStatus)) block.status = lastStatus;
    monitor::SetField(block.portName, portName);
  });
}

// Finds the job's user and document in the queue; they are fixed before the status thread runs.
void FindTrackedJobNames(PortContext& c) {
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  switch (spooler.FindJobNames(c.printer, c.jobId, c.userName, c.jobDocument)) {
    case Spooler::Lookup::kFound:
      break;
    case Spooler::Lookup::kNotFound:
      c.userName = c.jobDocument = kUnknownName;
      break;
    case Spooler::Lookup::kNoMemory:
      c.userName = c.jobDocument = kUnknownName;
      // The status thread takes pendingStatus as its code in its next full pass, so the shortage
      // reaches the block although the job goes on.
      c.pendingStatus = monitor::kStatusMemoryShortage;
      break;
  }
  c.blockUser = BlockText(c.userName);
  c.blockDocument = BlockText(c.jobDocument);
}

void NameTrackedJobInBlock(PortContext& c) {
  WriteJobNames(c, true);
  UpdateBlockFor(c, [](StatusBlock& block) {
    // The status thread is already running, so only an online status becomes printing; an error it
    // has written stays.
    if (block.status == monitor::kStatusOnline) block.status = monitor::kStatusPrinting;
  });
}

}  // namespace

BOOL WINAPI StartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  Monitor& monitor = Monitor::Instance();
  PortRef port = monitor.Find(handle);
  if (!port || !printerName || !*printerName || !docInfo) return Fail(ERROR_INVALID_PARAMETER);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (port->flags & kJobStartedFlag) return Fail(ERROR_BUSY);
  PortContext& c = port->context;
  // The job lock first (the watcher may hold it for one idle poll), then the port list.
  if (monitor.SpoolerCalls().WaitLimited(c.jobLock.Handle(), kJobWaitLimitMs) != WAIT_OBJECT_0) {
    return Fail(ERROR_BUSY);
  }
  ListLock listLock(monitor.PortListLock());
  // Checked again under both locks, as the flag may have changed during the wait. Only the job
  // lock is given back: AbandonStart would clear the flag of the job that set it.
  if (port->flags & kJobStartedFlag) {
    c.jobLock.Give();
    return Fail(ERROR_BUSY);
  }
  const auto& doc = *reinterpret_cast<const DOC_INFO_1W*>(docInfo);

  // Does not wait: without the semaphore the job still prints, but c.tracking stays false.
  c.holdsJobSemaphore = monitor.TryTakeJobSemaphore();
  c.stopStatusThread = true;
  if (!OpenJobPrinter(c, printerName)) {
    // Saved first, because the calls in AbandonStart may change the last error.
    const DWORD error = GetLastError();
    AbandonStart(c, *port);
    return Fail(error);
  }
  KeepDocument(c, jobId, doc);
  port->flags |= kJobStartedFlag;
  c.dummyJob = IsWakeUpJob(c.documentName);
  if (!StartBelowJob(c, printerName, jobId, docInfo)) {
    const DWORD error = GetLastError();
    if (c.dummyJob) FailWakeUpJob(c);
    AbandonStart(c, *port);
    return Fail(error);
  }

  const Spooler::JobState job = monitor.SpoolerCalls().GetJob(c.printer, jobId);
  // The job may have been deleted while the port was being started. A job found but being deleted
  // returns ERROR_PRINT_CANCELLED; one not found returns the error GetJob gave.
  if (!job.found || (job.status & JOB_STATUS_DELETING)) {
    EndBelowJob(c);
    monitor.SpoolerCalls().SetJobCommand(c.printer, jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
    monitor.SpoolerCalls().ClosePrinter(c.printer);
    AbandonStart(c, *port);
    return Fail(job.found ? ERROR_PRINT_CANCELLED : job.error);
  }

  c.userName = c.jobDocument = kUnknownName;
  c.blockUser.clear();
  c.blockDocument.clear();
  c.statusThreadEnded = false;
  c.finishRequest = false;
  c.tracking = c.holdsJobSemaphore.load();
  if (c.holdsJobSemaphore) OpenJobInBlock(c);
  c.needStatus = true;
  c.abort = false;
  c.portKindKnown = IsKnownPortKind(c.kind);
  if (!c.portKindKnown || IsSettingsTransferJob(c.documentName)) c.tracking = false;
  // Released before the queue is listed job by job, so that other ports do not wait for it.
  listLock.Release();
  const bool namesJob = c.tracking && !c.dummyJob && c.portKindKnown;
  if (namesJob) FindTrackedJobNames(c);

  c.readMode = c.moreJobs ? kReadModeAfterData : kReadModeBeforeData;
  // Must be cleared before the thread starts, or its first pass would take the flag as a request
  // to end.
  c.stopStatusThread = false;
  if (!StartStatusThread(port)) {
    // A job whose status thread cannot run would never be answered: refuse it.
    const DWORD error = GetLastError();
    c.stopStatusThread = true;
    if (c.holdsJobSemaphore) {
      UpdateBlockFor(c, [](StatusBlock& block) { block.status = monitor::kStatusMemoryShortage; });
    }
    EndBelowJob(c);
    AbandonStart(c, *port);
    return Fail(error);
  }

  if (namesJob) {
    NameTrackedJobInBlock(c);
  } else if (c.holdsJobSemaphore) {
    WriteJobNames(c, false);
  }
  // RestartForError acts only on kRestartNone, so leaving the requested state this way keeps the
  // restarted job from being restarted again.
  if (c.restartState == kRestartRequested) c.restartState = kRestartRunning;
  SetThreadPriority(c.statusThread.Get(), THREAD_PRIORITY_ABOVE_NORMAL);
  // Set last: the status thread obeys cancel requests only from here on, when the job's names are
  // in the block.
  c.statusThreadActive = true;
  return TRUE;
}

}  // namespace rz::zenqlm
