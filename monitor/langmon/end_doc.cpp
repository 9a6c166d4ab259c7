#include "entries.h"
#include "job_block.h"
#include "log.h"
#include "monitor_state.h"
#include "port_threads.h"

namespace rz::zenqlm {
namespace {

using monitor::StatusBlock;

// More-jobs flag from the queue; only followed jobs on known port kinds count.
void CountQueue(PortContext& c) {
  c.moreJobs = c.tracking && c.portKindKnown && Monitor::Instance().SpoolerCalls().HasMoreThanOneJob(c.printer);
}

void EndBelowJob(PortContext& c) {
  win32::Lock portLock(c.portLock);
  if (c.started) c.below.pfnEndDocPort(c.belowPort);
  c.started = false;
}

// The wake-up job is deleted; every other job is reported printed and then taken off the queue.
void FinishJobInQueue(PortContext& c) {
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  if (c.dummyJob) {
    spooler.SetJobCommand(c.printer, c.jobId, JOB_CONTROL_DELETE);
    return;
  }
  spooler.SetJobCommand(c.printer, c.jobId, JOB_CONTROL_SENT_TO_PRINTER);
  spooler.SetJobCommand(c.printer, c.jobId, JOB_CONTROL_LAST_PAGE_EJECTED);
  spooler.SetJobCommand(c.printer, c.jobId, JOB_CONTROL_CANCEL);
}

// Asks the status thread for its final pass and waits until it has ended, at most
// kJobWaitLimitMs (a thread that does not end in time ends at its next pass).
void FinishStatusThread(MonitorPort& port) {
  PortContext& c = port.context;
  c.finishRequest = true;
  SetEvent(c.wakeEvent.Get());
  if (c.statusThread &&
      Monitor::Instance().SpoolerCalls().WaitLimited(c.statusThread.Get(), kJobWaitLimitMs) != WAIT_OBJECT_0) {
    LogLine(L"status thread of %ls did not finish in time", port.name.c_str());
  }
}

// The job's names leave the block unless an error that must stay visible holds it.
void CloseJobInBlock(PortContext& c) {
  int status = 0;
  UpdateBlockFor(c, [&](StatusBlock& block) {
    if (!IsStickyStatus(block.status)) {
      monitor::SetField(block.userName, "");
      monitor::SetField(block.documentName, "");
    }
    status = block.status;
  });
  if (!IsStickyStatus(status)) c.restartState = kRestartNone;
  c.lastStatus = status;
}

}  // namespace

BOOL WINAPI EndDocPort(HANDLE handle) {
  Monitor& monitor = Monitor::Instance();
  ListLock listLock(monitor.PortListLock());
  PortRef port = monitor.Find(handle);
  if (!port) return Fail(ERROR_INVALID_PARAMETER);
  PortContext& c = port->context;
  if (!(port->flags & kJobStartedFlag)) return Fail(ERROR_INVALID_PARAMETER);

  const Spooler::JobState job = monitor.SpoolerCalls().GetJob(c.printer, c.jobId);
  const bool deleting = !job.found || (job.status & JOB_STATUS_DELETING);
  if (deleting) c.statusThreadEnded = true;
  if (c.tracking && !deleting) CountQueue(c);
  // The status thread's last pass may need the port list (WritePort of other ports does too).
  listLock.Release();
  if (!c.dummyJob && !c.statusThreadEnded) FinishStatusThread(*port);

  EndBelowJob(c);
  FinishJobInQueue(c);
  if (!deleting) CountQueue(c);
  monitor.SpoolerCalls().ClosePrinter(c.printer);
  c.getJobFailed = false;

  StopStatusThread(*port);
  c.dummyJob = false;
  port->flags &= ~kJobStartedFlag;
  if (c.holdsJobSemaphore) CloseJobInBlock(c);
  if (c.restartState == kRestartRunning) c.restartState = kRestartNone;
  if (c.holdsJobSemaphore.exchange(false)) monitor.GiveJobSemaphore();
  c.jobLock.Give();
  return TRUE;
}

}  // namespace rz::zenqlm
