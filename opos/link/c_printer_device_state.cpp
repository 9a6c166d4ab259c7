/*
 * Tracks the claim on a printer and its status, and turns status changes into events for the
 * claiming service object. A service must be added before it can claim; GetFirstService then picks
 * the receiver of events, so without a claim status is still recorded but nobody is told. Incoming
 * blocks go from CheckAutoStatus to UpdateStatus, which changes the flags that the error getters
 * later rank. The claim data and the flags have separate locks, and events are fired with neither
 * held.
 */
#include "opos/link/c_printer_device_state.h"

#include <algorithm>

#include "opos/link/log_text.h"

namespace rz::opos {
namespace {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // The module is found from an address inside it, and its reference count stays as it was, so the
  // handle needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// -1 becomes INFINITE, 0 tries once without waiting, and 5000 waits up to five seconds.
DWORD ClaimWaitMs(std::int32_t timeoutMs) { return timeoutMs == -1 ? INFINITE : static_cast<DWORD>(timeoutMs); }

}  // namespace

CPrinterDeviceState::CPrinterDeviceState(const CPrinterSettings& settings, CLog& log,
                                         win32::CriticalSection& logLock)
    : settings_(settings), log_(log), logLock_(logLock) {
  OSVERSIONINFOA version{};
  // GetVersionExA needs the size filled in beforehand; if the call fails, both version members
  // stay 0.
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version)) {
    platformId_ = version.dwPlatformId;
    majorVersion_ = version.dwMajorVersion;
  }
}

CPrinterDeviceState::~CPrinterDeviceState() {
  win32::Lock lock(listLock_);
  if (claimed_ && claimSemaphore_) claimSemaphore_->Release();
}

bool CPrinterDeviceState::IsUsableDeviceName(const std::string& deviceName) {
  return !deviceName.empty() && deviceName.find('\\') == std::string::npos;
}

bool CPrinterDeviceState::AddService(DeviceStateClient* service, const std::string& deviceName) {
  if (!IsUsableDeviceName(deviceName)) return false;
  // With a count of 1 and a maximum of 1, one claim at a time can hold the device.
  auto semaphore = std::make_unique<win32::NamedSemaphore>(deviceName, 1, 1);
  if (!semaphore->IsValid()) {
    WriteLog(kLogError, "  Claim semaphore " + deviceName + " not created, error " + std::to_string(semaphore->LastError()),
             kKindError);
    return false;
  }
  win32::Lock lock(listLock_);
  services_.push_front(service);
  // A claim held through the old semaphore is given back before that object is replaced; otherwise
  // its count would stay taken for others that have it open.
  if (claimed_ && claimSemaphore_) claimSemaphore_->Release();
  claimed_ = false;
  claimant_ = nullptr;
  claimSemaphore_ = std::move(semaphore);
  return true;
}

void CPrinterDeviceState::RemoveService(DeviceStateClient* service) {
  win32::Lock lock(listLock_);
  services_.remove(service);
  if (claimed_ && claimSemaphore_) claimSemaphore_->Release();
  claimed_ = false;
  claimant_ = nullptr;
  claimSemaphore_.reset();
}

bool CPrinterDeviceState::Claim(std::int32_t timeoutMs, DeviceStateClient* service) {
  win32::NamedSemaphore* semaphore = nullptr;
  {
    win32::Lock lock(listLock_);
    // The claimant gets true at once and the count is not taken twice, so one Release is enough.
    // Another service gets false without waiting.
    if (claimed_) return claimant_ == service;
    if (!claimSemaphore_ || std::find(services_.begin(), services_.end(), service) == services_.end()) return false;
    // The pointer is copied out so that the wait below runs without listLock_; a long timeout then
    // does not block GetFirstService.
    semaphore = claimSemaphore_.get();
  }
  // The semaphore lives until RemoveService, which runs on the same (caller's) thread.
  if (!win32::Holds(semaphore->Wait(ClaimWaitMs(timeoutMs)))) return false;
  win32::Lock lock(listLock_);
  claimed_ = true;
  claimant_ = service;
  return true;
}

bool CPrinterDeviceState::Release(DeviceStateClient* service) {
  win32::Lock lock(listLock_);
  // A service that is not the claimant cannot give back someone else's claim.
  if (!claimed_ || claimant_ != service || !claimSemaphore_) return false;
  claimed_ = false;
  claimant_ = nullptr;
  return claimSemaphore_->Release();
}

DeviceStateClient* CPrinterDeviceState::GetFirstService() const {
  win32::Lock lock(listLock_);
  return claimed_ ? claimant_ : nullptr;
}

void CPrinterDeviceState::SetDeviceName(const std::string& deviceName) { deviceName_.Set(deviceName); }

std::string CPrinterDeviceState::DeviceName() const { return deviceName_.Get(); }

StatusOptions CPrinterDeviceState::Options() const {
  return StatusOptions{DeviceFamilyOf(deviceName_.Get()), settings_.blackMark, settings_.invertDrawerStatus};
}

StatusFlags CPrinterDeviceState::Flags() const {
  win32::Lock lock(statusLock_);
  return flags_;
}

void CPrinterDeviceState::ResetStatus() {
  {
    win32::Lock lock(statusLock_);
    // The power state and the last error record are left alone by this reset.
    flags_ = StatusFlags{};
  }
  firmwareUpdateStatus_.Set(0);
  firmwareVersionWait_.Set(false);
  firmwareVersion_.Set({});
  serialNumber_.Set({});
}

void CPrinterDeviceState::ReportCurrentStatus(DeviceStateClient& service) {
  std::vector<std::int32_t> codes;
  {
    win32::Lock lock(statusLock_);
    // The codes are gathered under the lock and fired after it, but service.GetPowerState() runs
    // while it is held and so must not wait for a thread that needs the flags.
    codes = CurrentStatusCodes(flags_, powerState_.Get(), service.GetPowerState());
  }
  for (std::int32_t code : codes) service.FireStatusUpdate(code);
}

bool CPrinterDeviceState::CheckAutoStatus(const StatusBlock& bytes, bool& drawerFlag) {
  // Cleared first, so the caller has a defined value even when the block is rejected.
  drawerFlag = false;
  if (!IsAutoStatusBlock(bytes[0])) return false;
  UpdateStatus(bytes, GetFirstService(), drawerFlag);
  return true;
}

// The flags change under the status lock; the service object is called after it has been
// given back, so a recovery that talks to the printer holds up no reader of the flags.
void CPrinterDeviceState::UpdateStatus(const StatusBlock& bytes, DeviceStateClient* service, bool& drawerFlag) {
  const StatusOptions options = Options();
  StatusBlockOutcome outcome;
  bool anyError = false;
  int errorTextId = 0;
  {
    win32::Lock lock(statusLock_);
    // Applying the block and ranking the error share one locked section, so the text chosen
    // belongs to the flags this block produced.
    outcome = ApplyStatusBlock(flags_, bytes, options);
    anyError = flags_.AnyError();
    errorTextId = ErrorTextIdOf(flags_, options, powerState_.Get());
  }
  drawerFlag = outcome.drawerFlag;
  // Recorded before the null test, so the start of a firmware update is noted even when nothing is
  // claimed.
  if (outcome.firmwareUpdateStarted) firmwareUpdateStatus_.Set(1);
  if (service == nullptr) return;
  for (std::int32_t code : outcome.codes) service->FireStatusUpdate(code);
  // With no error left an empty text is passed. The recovery comes last, after the status events
  // and the text.
  service->ApplyStatusErrorText(anyError, anyError ? LoadErrorText(errorTextId) : std::string());
  if (outcome.restoreWanted) service->RestorePrinter(0, 1);
}

void CPrinterDeviceState::ReportOnline(bool online) {
  // Test and change of the state happen in one With call. An empty result ends the report here,
  // with neither a log line nor an event.
  const auto code = powerState_.With([online](std::int32_t& state) { return ApplyOnlineReport(state, online); });
  if (!code) return;
  if (*code == kStatusPowerOff) {
    WriteLog(kLogError, JapaneseLogText(" オフラインを検知しました。"), kKindError);
  } else {
    WriteLog(kLogInfo, JapaneseLogText(" オンラインを検知しました。"), kKindInfo);
  }
  if (DeviceStateClient* service = GetFirstService()) service->FireStatusUpdate(*code);
}

std::int32_t CPrinterDeviceState::GetErrorType() const {
  const StatusOptions options = Options();
  win32::Lock lock(statusLock_);
  return ErrorTypeOf(flags_, options, powerState_.Get());
}

std::int32_t CPrinterDeviceState::GetErrorLevel() const { return ErrorLevelOf(Flags(), powerState_.Get()); }

std::int32_t CPrinterDeviceState::GetErrorStation() const { return ErrorStationOf(Flags()); }

std::string CPrinterDeviceState::SelectErrorText() const {
  const StatusOptions options = Options();
  int id = 0;
  {
    win32::Lock lock(statusLock_);
    id = ErrorTextIdOf(flags_, options, powerState_.Get());
  }
  return LoadErrorText(id);
}

std::string CPrinterDeviceState::LoadErrorText(int id) {
  if (id == 0) return {};
  // LoadStringA cuts a longer text to 255 characters plus the terminator, and returns 0 for an
  // unknown id, which gives an empty string.
  char text[256] = {};
  const int length = LoadStringA(ThisModule(), static_cast<UINT>(id), text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

bool CPrinterDeviceState::RaiseErrorEvent(std::int32_t errorType, DeviceStateClient& service,
                                          const win32::StopFlag& stop, const std::function<void()>& poll) {
  const ResultCodes codes = MapErrorToResultCode(errorType);
  auto record = std::make_unique<CErrorEventExt>(codes.resultCode, codes.resultCodeExtended, GetErrorStation(),
                                                 SelectErrorText());
  // The answer is shared and must be copied before the record is moved away; the loop below
  // watches it after the record has gone to the service.
  const std::shared_ptr<ErrorAnswer> answer = record->answer;
  service.PostErrorEvent(std::move(record));
  while (answer->Value() == ErrorAnswer::kPending) {
    if (stop.SleepFor(kErrorPollMs)) {
      // Settles the answer as clear, so that the shared object does not stay pending once this
      // thread stops waiting.
      answer->Give(ErrorAnswer::kClear);
      break;
    }
    if (poll && answer->Value() == ErrorAnswer::kPending) poll();  // an answered event reads no more
  }
  return answer->Value() == ErrorAnswer::kRetry;
}

void CPrinterDeviceState::FireDirectIOEvent(std::int32_t value) {
  if (DeviceStateClient* service = GetFirstService()) service->FireDirectIOEvent(value);
}

void CPrinterDeviceState::WriteLog(std::int32_t level, const std::string& text, std::string_view kind) {
  // CLog does no locking of its own, so the lock shared with its other users is taken around the
  // write.
  win32::Lock lock(logLock_);
  log_.Write(level, text, kind);
}

}  // namespace rz::opos
