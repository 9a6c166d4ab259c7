// Events of CPOSPrinter: the event list, the event thread, the hidden window's handlers and
// the calls into the control object, which all run on the window's (OpenService's) thread.
#include <cstdio>

#include "com/bstr.h"
#include "com/dispatch_call.h"
#include "opos/link/log_text.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/status_update.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

// Carries events from the threads that raise them to the application's control object. A record
// goes into events_, the event thread picks it and posts its cookie to the hidden window, and the
// window's thread takes the record out and invokes the control object. Error records make an extra
// trip first: PostErrorEvent parks them in pendingErrors_ until the window moves them into the
// list, and the application's answer returns through the record. The values below index
// callbackIds_, so their order must match the order in which the ids are stored there.
enum Callback { kSODirectIO, kSOError, kSOOutputComplete, kSOStatusUpdate };

// The format must consume exactly one long. Output is cut at 63 characters, which suits short log
// lines.
std::string Numbered(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void CPOSPrinter::AddEvent(std::unique_ptr<COPOSEvent> record) { events_.Add(std::move(record)); }

void CPOSPrinter::FireOutputCompleteEvent(long outputId) { AddEvent(std::make_unique<COutputCompleteEvent>(outputId)); }

void CPOSPrinter::FireUpdateFirmwareStatus(long value) {
  // The raw progress value is translated first, so the application receives the status code and
  // not the internal number.
  AddEvent(std::make_unique<CStatusUpdateEvent>(FirmwareUpdateStatusValue(value)));
}

void CPOSPrinter::FireStatusUpdate(std::int32_t internalCode) {
  // While the device is disabled the code is dropped before it can touch the stored conditions.
  if (!GetDeviceEnabled()) return;
  const std::int32_t powerNotify = properties_.PowerNotify;
  const auto effect = conditions_.With([&](PrinterConditions& conditions) {
    return ApplyStatusCode(conditions.receipt, internalCode, powerNotify);
  });
  // No effect means the code gives the application nothing to hear about, so no event is queued.
  if (!effect) return;
  // Set before the event is queued, so a handler that reads the power state finds the new value.
  if (effect->powerState) powerState_.Set(*effect->powerState);
  AddEvent(std::make_unique<CStatusUpdateEvent>(effect->status));
}

void CPOSPrinter::FireDirectIOEvent(std::int32_t value) {
  AddEvent(std::make_unique<CDirectIOEvent>(101, value, std::string()));
}

std::int32_t CPOSPrinter::RestorePrinter(std::int32_t mode, std::int32_t flags) {
  return link_->RestorePrinter(mode, flags);
}

void CPOSPrinter::ApplyStatusErrorText(bool anyError, const std::string& text) {
  conditions_.With([&](PrinterConditions& conditions) {
    // A clean status resets the level to 1 and empties the text. Error text is then ignored while
    // the level is 1, and is kept again once DoFireErrorEventToCO has stored another level.
    if (!anyError) {
      conditions.ErrorLevel = 1;
      conditions.ErrorString.clear();
    } else if (conditions.ErrorLevel != 1) {
      conditions.ErrorString = text;
    }
  });
}

// The window's message carries a cookie, never the record: the record waits here until
// the window's thread queues it.
bool CPOSPrinter::PostErrorEvent(std::unique_ptr<CErrorEventExt> record) {
  std::uint32_t cookie = 0;
  {
    std::lock_guard lock(pendingErrorsMutex_);
    cookie = nextErrorCookie_++;
    // Cookie 0 is skipped on wrap-around: after 4294967295 comes 1.
    if (nextErrorCookie_ == 0) nextErrorCookie_ = 1;
    // Stored before the message is posted; otherwise the window could receive the cookie first,
    // find no record and ignore it.
    pendingErrors_[cookie] = std::move(record);
  }
  const HWND window = windowHandle_.load();
  // True means that the message was posted, not that the application has seen the error. The null
  // test must come first, since PostMessageA with a null window posts to the calling thread's own
  // queue.
  if (window != nullptr && PostMessageA(window, ServiceMessages::Get().queryRetry, 0, cookie)) return true;
  // Declared outside the lock so that the record is destroyed, and its answer given, after the
  // mutex is released.
  std::unique_ptr<CErrorEventExt> undelivered;
  {
    std::lock_guard lock(pendingErrorsMutex_);
    const auto found = pendingErrors_.find(cookie);
    // The entry may already be gone, because TakePendingErrors can empty the map between the two
    // locks.
    if (found != pendingErrors_.end()) {
      undelivered = std::move(found->second);
      pendingErrors_.erase(found);
    }
  }
  return false;  // `undelivered` answers clear as it goes
}

// Answers (by deleting) the error records not yet queued by the window; true when any.
bool CPOSPrinter::TakePendingErrors() {
  std::map<std::uint32_t, std::unique_ptr<CErrorEventExt>> taken;
  {
    std::lock_guard lock(pendingErrorsMutex_);
    // Swapping empties the map in one short step, and the records are destroyed after the lock is
    // released. Messages still in the window's queue for these cookies then find nothing in
    // OnQueryRetry.
    taken.swap(pendingErrors_);
  }
  return !taken.empty();
}

void CPOSPrinter::PurgeOutputEvents() {
  // Parked errors go first: in the reverse order the window could move one into the list just
  // after the list was purged.
  TakePendingErrors();
  events_.PurgeOutputEvents();
}

bool CPOSPrinter::FlushOutputErrorEvent() {
  WriteLog(kLogInfo, "CPOSPrinter::FlushOutputErrorEvent", kKindEnter);
  const bool pending = TakePendingErrors();
  // Runs whether or not a parked error was found. Joining the two calls with || would skip this
  // one and leave queued errors behind.
  const bool queued = events_.FlushOutputErrorEvents();
  const long removed = pending || queued ? 1 : 0;
  WriteLog(kLogInfo, Numbered("  FlushOutputErrorEvent is %ld", removed), kKindResult);
  WriteLog(kLogInfo, "CPOSPrinter::FlushOutputErrorEvent", kKindExit);
  return removed != 0;
}

bool CPOSPrinter::ErrorHeldByFrozenEvents() {
  // When events are not frozen, a waiting error is on its way to the application and does not
  // count as held.
  if (!events_.Frozen()) return false;
  if (events_.HoldsError()) return true;
  std::lock_guard lock(pendingErrorsMutex_);
  return !pendingErrors_.empty();
}

long CPOSPrinter::COFreezeEvents(long freeze) {
  constexpr std::string_view kName = "CPOSPrinter::COFreezeEvents";
  EnterMethod(kName, {{"Freeze", freeze}});
  // This freeze flag is separate from the one DoFreezeEvents sets, so the list tracks the control
  // object's request and the application's property independently.
  if (events_.SetCOFreezeEvents(freeze != 0)) DoDequeueEvent();
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoFreezeEvents(long number) {
  constexpr std::string_view kName = "CPOSPrinter::DoFreezeEvents";
  EnterMethod(kName, {{"Number", number}});
  // Any nonzero number is stored as 1, so the property reads back as 0 or 1.
  properties_.FreezeEvents = number != 0 ? 1 : 0;
  if (events_.SetFreezeEvents(number != 0)) DoDequeueEvent();
  return ExitMethod(OPOS_SUCCESS, kName);
}

// Delivery resumes by itself: the event thread looks at the flags every millisecond.
void CPOSPrinter::DoDequeueEvent() {
  WriteLog(kLogInfo, "CPOSPrinter::DoDequeueEvent", kKindEnter);
  WriteLog(kLogInfo, "CPOSPrinter::DoDequeueEvent", kKindExit);
}

DWORD CPOSPrinter::DoEventThread(const win32::StopFlag& stop) {
  WriteLog(kLogInfo, "CPOSPrinter::DoEventThread", kKindEnter);
  while (!stop.IsSet()) {
    // Cookie 0 means that there is nothing to deliver now, and the thread rests a millisecond
    // instead of spinning.
    const std::uint32_t cookie = events_.StartDelivery();
    if (cookie != 0) {
      DoFireEventToCO(cookie);
    } else {
      stop.SleepFor(1);
    }
  }
  // Records still queued when the stop flag is seen are discarded, not delivered.
  events_.Clear();
  WriteLog(kLogInfo, "CPOSPrinter::DoEventThread", kKindExit);
  return 0;
}

// Tells the window that a record is in flight; when it cannot be told, the record goes
// back to the head of the list for the next pass.
void CPOSPrinter::DoFireEventToCO(std::uint32_t cookie) {
  WriteLog(kLogInfo, "CPOSPrinter::DoFireEventToCO", kKindEnter);
  const HWND window = windowHandle_.load();
  // The cookie travels in wParam here, while PostErrorEvent puts its cookie in lParam; the two
  // handlers read them accordingly.
  if (window == nullptr || !PostMessageA(window, ServiceMessages::Get().fireEventNotify, cookie, 0)) {
    events_.CancelDelivery(cookie);
    // Keeps the event thread from retrying in a tight loop while the window is missing or its
    // queue is full.
    Sleep(1);
  }
  WriteLog(kLogInfo, "CPOSPrinter::DoFireEventToCO", kKindExit);
}

bool CPOSPrinter::StartEventThread() { return eventThread_.Start() == win32::WorkerThread::StartResult::kStarted; }

void CPOSPrinter::StopEventThread() {
  if (!eventThread_.IsStarted()) return;
  DoDequeueEvent();
  win32::WorkerThread::StopOptions step;
  step.limitMs = 500;
  // Waits 500 ms per attempt and repeats without an upper count, so the caller is held until the
  // thread ends. The thread posts its messages and does not wait for the window to handle them, so
  // this wait may run on the window's own thread.
  while (eventThread_.Stop(step) == win32::WorkerThread::StopResult::kTimedOut) {
    WriteLog(kLogInfo, JapaneseLogText("  イベントスレッド終了処理に失敗。再度レジュームをかけ、終了を待ち受けます。"), kKindInfo);
    DoDequeueEvent();
    Sleep(100);
  }
  WriteLog(kLogInfo, JapaneseLogText("  イベントスレッド終了に成功しました。"), kKindInfo);
}

void CPOSPrinter::OnCOFireEventNotify(WPARAM wParam, LPARAM) {
  const auto cookie = static_cast<std::uint32_t>(wParam);
  // Ownership moves here, so the record lives until the handler returns, even if the list is
  // purged during the application's callback.
  std::unique_ptr<COPOSEvent> record = events_.TakeInFlight(cookie);
  if (record == nullptr) return;  // not the record in flight: a stale or foreign message
  // The casts below rely on Kind matching the real class of the record.
  switch (record->Kind()) {
    case kEventDirectIO: DoFireDirectIOEventToCO(static_cast<CDirectIOEvent&>(*record)); break;
    case kEventError: DoFireErrorEventToCO(static_cast<CErrorEventExt&>(*record)); break;
    case kEventOutputComplete: DoFireOutputCompleteEventToCO(static_cast<COutputCompleteEvent&>(*record)); break;
    case kEventStatusUpdate: DoFireStatusUpdateEventToCO(static_cast<CStatusUpdateEvent&>(*record)); break;
    default: break;
  }
  // Reached after the callback has returned, and also for a kind without a handler, so the
  // cookie's delivery is closed in both cases.
  events_.FinishDelivery(cookie);
}

void CPOSPrinter::OnQueryRetry(WPARAM, LPARAM lParam) {
  std::unique_ptr<CErrorEventExt> record;
  {
    std::lock_guard lock(pendingErrorsMutex_);
    const auto found = pendingErrors_.find(static_cast<std::uint32_t>(lParam));
    if (found == pendingErrors_.end()) return;  // unknown cookie: ignored
    record = std::move(found->second);
    pendingErrors_.erase(found);
  }
  // Done after the mutex is released, so the list is not entered while the pending-error lock is
  // held.
  AddEvent(std::move(record));
}

void CPOSPrinter::OnDataSendComplete(WPARAM, LPARAM) {}

void CPOSPrinter::OnWhenIdle(WPARAM, LPARAM) {
  // The flag works once: a value of 1 yields a single idle event and is then cleared, so the
  // application must set it again for another.
  if (properties_.FlagWhenIdle != 1) return;
  AddEvent(std::make_unique<CStatusUpdateEvent>(PTR_SUE_IDLE));
  properties_.FlagWhenIdle = 0;
}

void CPOSPrinter::OnPowerBroadcast(WPARAM wParam, LPARAM) {
  // A suspend query and the suspend itself both report true, so the link can be told twice in a
  // row. Other values, such as a power status change (10), are ignored.
  switch (wParam) {
    case 0: case 1: case 4: case 5: link_->OnSuspend(true); break;  // query suspend/standby, suspend, standby
    case 7: case 8: link_->OnSuspend(false); break;                  // resume from suspend, from standby
    default: break;
  }
}

HRESULT CPOSPrinter::CallControlObject(int callback, std::span<const com::Variant> args) {
  // E_POINTER counts as a failed call, which DoFireErrorEventToCO turns into a clear answer; the
  // other events disregard the result.
  if (controlObject_ == nullptr) return E_POINTER;
  return com::InvokeMethod(controlObject_, callbackIds_[static_cast<std::size_t>(callback)], args);
}

void CPOSPrinter::DoFireDirectIOEventToCO(CDirectIOEvent& record) {
  // The device may have been disabled since the event was queued, so this is tested again at
  // delivery.
  if (!GetDeviceEnabled()) return;
  WriteLog(kLogInfo, "CPOSPrinter::DoFireDirectIOEventToCO", kKindEnter);
  // The application gets references to these local copies. What it writes into them is dropped
  // when the method returns.
  long data = record.Data;
  com::Bstr text(win32::AnsiToUtf16(record.String));
  const com::Variant args[] = {com::Variant(static_cast<long>(record.EventNumber)), com::Variant::Ref(&data),
                               com::Variant::Ref(text.Ref())};
  CallControlObject(kSODirectIO, args);
  WriteLog(kLogInfo, "CPOSPrinter::DoFireDirectIOEventToCO", kKindExit);
}

void CPOSPrinter::DoFireOutputCompleteEventToCO(const COutputCompleteEvent& record) {
  WriteLog(kLogInfo, "CPOSPrinter::DoFireOutputCompleteEventToCO", kKindEnter);
  WriteLog(kLogInfo, Numbered("  OutputID = %ld", record.OutputID), kKindInfo);
  const com::Variant args[] = {com::Variant(static_cast<long>(record.OutputID))};
  CallControlObject(kSOOutputComplete, args);
  WriteLog(kLogInfo, "CPOSPrinter::DoFireOutputCompleteEventToCO", kKindExit);
}

void CPOSPrinter::DoFireStatusUpdateEventToCO(const CStatusUpdateEvent& record) {
  WriteLog(kLogInfo, "CPOSPrinter::DoFireStatusUpdateEventToCO", kKindEnter);
  WriteLog(kLogInfo, Numbered("  Data = %ld", record.Data), kKindInfo);
  const com::Variant args[] = {com::Variant(static_cast<long>(record.Data))};
  CallControlObject(kSOStatusUpdate, args);
  WriteLog(kLogInfo, "CPOSPrinter::DoFireStatusUpdateEventToCO", kKindExit);
}

// The application's answer goes back to the waiting output thread: clear (12) gives 2 and
// leaves State at error; any other answer gives 1 (retry) and State busy. A control
// object that cannot be called answers clear, so a vanished application cannot make the
// output thread retry for ever.
void CPOSPrinter::DoFireErrorEventToCO(CErrorEventExt& record) {
  WriteLog(kLogInfo, "CPOSPrinter::DoFireErrorEventToCO", kKindEnter);
  // Set before the callback, so that the application reads the error state and the details stored
  // below while it handles the event.
  SetState(OPOS_S_ERROR);
  const std::int32_t level = deviceState_.GetErrorLevel();
  conditions_.With([&](PrinterConditions& conditions) {
    conditions.errorStation = record.ErrorStation;
    conditions.ErrorString = record.ErrorText;
    conditions.ErrorLevel = level;
  });
  deviceState_.SetLastErrorRecord({record.ErrorStation, record.ErrorText, level});

  // Starts as the record's suggested response, which stands if the application leaves the
  // reference untouched.
  long response = record.ErrorResponse;
  const com::Variant args[] = {com::Variant(static_cast<long>(record.ResultCode)),
                               com::Variant(static_cast<long>(record.ResultCodeExtended)),
                               com::Variant(static_cast<long>(record.ErrorLocus)), com::Variant::Ref(&response)};
  if (FAILED(CallControlObject(kSOError, args))) response = OPOS_ER_CLEAR;
  record.ErrorResponse = response;
  {
    // One lock spans the four lines, so output from other threads that take it cannot fall between
    // them.
    win32::Lock lock(logLock_);
    log_.Write(kLogError, Numbered("  ResultCode         = %ld", record.ResultCode), kKindError);
    log_.Write(kLogError, Numbered("  ResultCodeExtended = %ld", record.ResultCodeExtended), kKindError);
    log_.Write(kLogError, Numbered("  ErrorLocus         = %ld", record.ErrorLocus), kKindError);
    log_.Write(kLogError, Numbered("  ErrorResponse      = %ld", response), kKindError);
  }
  if (response == OPOS_ER_CLEAR) {
    record.answer->Give(ErrorAnswer::kClear);
  } else if (record.answer->Give(ErrorAnswer::kRetry)) {
    // Reached when Give returned true for the retry; otherwise State stays at the error set above.
    SetState(OPOS_S_BUSY);
  }
  WriteLog(kLogInfo, "CPOSPrinter::DoFireErrorEventToCO", kKindExit);
}

}  // namespace rz::opos
