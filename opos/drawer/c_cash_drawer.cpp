/*
 * Implements the cash drawer service object: numbered properties, the open, claim and enable
 * sequence, the drawer pulse and event delivery. OpenService reads the settings and creates the
 * device; enabling opens the port and starts a worker. The worker polls the drawer, watches the
 * port and posts queued records to the device's window, and OnFireEvent then calls the control on
 * that window's thread. Most methods pass their code through Result, which keeps it for the
 * ResultCode property.
 */
#include "opos/drawer/c_cash_drawer.h"

#include "com/bstr.h"
#include "com/dispatch_call.h"
#include "com/variant.h"
#include "opos/drawer/prn_exch.h"
#include "opos/drawer/resource_ids.h"
#include "opos/link/decimal_text.h"
#include "opos/service/descriptions.h"
#include "opos/service/registry_device_entry.h"
#include "opos/service/result_codes.h"
#include "win32/ini_file.h"
#include "win32/module_path.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

constexpr std::string_view kOposdefDrawerSection = "Drawer SO";

// A string resource of the module that holds this code; empty when it is missing.
std::string ResourceText(UINT id) {
  // Looking the module up by an address inside it finds the library itself rather than the program
  // that loaded it. The reference count is left unchanged, so there is nothing to free.
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ResourceText), &module);
  char text[256] = {};
  const int length = LoadStringA(module, id, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

bool KeyExists(const std::string& keyPath) {
  HKEY key = nullptr;
  // KEY_WOW64_64KEY selects the 64-bit registry view, also when a 32-bit process runs this.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

}  // namespace

// The worker is given its function here but does not run until Enable starts it.
CCashDrawer::CCashDrawer(ports::PortSeam* seam)
    : seam_(seam), worker_([this](const win32::StopFlag& stop) { return Worker(stop); }) {
  LoadDescriptions();
}

// Disable comes first because the worker uses device_, which must outlast it.
CCashDrawer::~CCashDrawer() {
  if (deviceEnabled_.Get()) Disable();
  if (claim_ != nullptr) claim_->Release();
  claim_.reset();
  device_.reset();
}

// String resources 4, 1 and 2, then the [Drawer SO] keys of "oposdef.ini" beside the library.
void CCashDrawer::LoadDescriptions() {
  ServiceDescriptions descriptions;
  descriptions.serviceObjectVersion = ParseDecimal(ResourceText(IDS_DRAWER_SERVICE_OBJECT_VERSION));
  descriptions.serviceObjectDescription = ResourceText(IDS_DRAWER_SERVICE_OBJECT_DESCRIPTION);
  descriptions.deviceDescription = ResourceText(IDS_DRAWER_DEVICE_DESCRIPTION);
  const std::string ini = win32::FileBesideThisModuleAnsi(std::string(kOposdefIniName));
  ApplyOposdefIni(descriptions, [&ini](std::string_view key, const std::string& fallback) {
    if (key == "DeviceName") return fallback;  // not a key of this section
    return win32::ReadIniString(ini, std::string(kOposdefDrawerSection), std::string(key), fallback);
  });
  serviceObjectDescription_ = descriptions.serviceObjectDescription;
  serviceObjectVersion_ = descriptions.serviceObjectVersion;
  deviceDescription_ = descriptions.deviceDescription;
}

// Stores and returns the code in one step. Property setters have no return value, so a caller
// learns their outcome from property 6.
long CCashDrawer::Result(long code) {
  resultCode_ = static_cast<std::int32_t>(code);
  return code;
}

long CCashDrawer::GetPropertyNumber(long propIndex) {
  switch (propIndex) {
    case 1: return claimed_;
    case 3: return deviceEnabled_.Get();
    case 4: return freezeEvents_;
    case 6: return resultCode_;
    case 7: return 0;
    case 8: return serviceObjectVersion_;
    case 9: return State();
    case 11: return binaryConversion_;
    case 13: return 0;
    case 14: return OPOS_PS_UNKNOWN;
    case 1001: return drawerOpened_.Get();
    case 1501: return capStatus_;
    default: return 0;  // 501 to 505, 1502 and unknown indexes
  }
}

void CCashDrawer::SetPropertyNumber(long propIndex, long number) {
  switch (propIndex) {
    case 3:
      // No Result call here, since SetDeviceEnabled stores its own code, which may be a failure to
      // open the port.
      SetDeviceEnabled(number);
      break;
    case 4:
      freezeEvents_ = number != 0 ? 1 : 0;
      events_.SetFreezeEvents(freezeEvents_ != 0);
      Result(OPOS_SUCCESS);
      break;
    case 11:
      if (number < 0 || number > 2) {
        Result(OPOS_E_ILLEGAL);
        break;
      }
      binaryConversion_ = static_cast<std::int32_t>(number);
      Result(OPOS_SUCCESS);
      break;
    case 13:
      Result(OPOS_E_ILLEGAL);
      break;
    default:
      break;
  }
}

std::string CCashDrawer::GetPropertyString(long propIndex) {
  switch (propIndex) {
    case 1000001: return checkHealthText_;
    case 1000002: return deviceDescription_;
    case 1000003: return deviceName_;
    case 1000004: return serviceObjectDescription_;
    default: return {};
  }
}

void CCashDrawer::SetPropertyString(long, const std::string&) {}

long CCashDrawer::OpenService(const std::string&, const std::string& deviceName, IDispatch* controlObject) {
  // A non-null device_ means the service is open. It is assigned near the end, so a failed attempt
  // leaves it null and OpenService can be called again.
  if (device_ != nullptr) return Result(OPOS_E_ILLEGAL);
  const std::string keyPath = CashDrawerKeyPath(deviceName);
  if (!KeyExists(keyPath)) {
    openResult_ = OPOS_OR_REGBADNAME;
    return Result(OPOS_E_NOSERVICE);
  }
  const DrawerEntryReading reading = ReadDrawerEntry(RegistryDeviceEntry(keyPath));
  settings_ = reading.settings;
  capStatus_ = reading.capStatus;
  // Comes after the settings are copied, which would otherwise overwrite the flag. Enable and
  // WatchPort choose their path by it.
  settings_.usb = IsUsbDrawerName(deviceName) ? 1 : 0;
  deviceName_ = settings_.DeviceName;
  auto device = std::make_unique<CCDDevice>(static_cast<CCDDeviceOwner&>(*this), deviceName_, seam_);
  if (!device->IsValid()) {
    openResult_ = OPOS_OR_CREATE;
    return Result(OPOS_E_FAILURE);
  }
  // The ids of the control's two callback methods are looked up once here and used by OnFireEvent.
  // A control that is null or lacks either name cannot receive events, so the open fails.
  DISPID ids[2] = {DISPID_UNKNOWN, DISPID_UNKNOWN};
  const wchar_t* names[2] = {L"SODirectIO", L"SOStatusUpdate"};
  for (int i = 0; i < 2; ++i) {
    LPOLESTR name = const_cast<LPOLESTR>(names[i]);
    if (controlObject == nullptr || FAILED(controlObject->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &ids[i]))) {
      openResult_ = OPOS_OR_CREATE;  // the window goes with `device`
      return Result(OPOS_E_NOSERVICE);
    }
  }
  directIoId_ = ids[0];
  statusUpdateId_ = ids[1];
  control_ = controlObject;
  device_ = std::move(device);
  state_.Set(OPOS_S_IDLE);
  return Result(OPOS_SUCCESS);
}

long CCashDrawer::Close() {
  if (State() == OPOS_S_BUSY) return Result(OPOS_E_BUSY);
  // Release also disables the device. The next line covers a device enabled without a claim, which
  // Enable permits.
  if (claimed_) Release();
  if (deviceEnabled_.Get()) SetDeviceEnabled(0);
  device_.reset();
  control_ = nullptr;
  return Result(OPOS_SUCCESS);
}

// A repeated claim succeeds before the timeout is even checked. A timeout of -1 becomes 0xFFFFFFFF
// as a DWORD, which is INFINITE; lower values are refused.
long CCashDrawer::Claim(long timeout) {
  if (claimed_) return Result(OPOS_SUCCESS);
  if (timeout < -1) return Result(OPOS_E_ILLEGAL);
  auto claim = std::make_unique<win32::NamedMutex>(ClaimMutexName(deviceName_, settings_.Port));
  if (!claim->IsValid() || !win32::Holds(claim->Wait(static_cast<DWORD>(timeout)))) return Result(OPOS_E_TIMEOUT);
  // Stored only once the mutex is held, so claim_ does not keep a mutex that was not obtained.
  claim_ = std::move(claim);
  claimed_ = 1;
  return Result(OPOS_SUCCESS);
}

long CCashDrawer::Release() {
  if (!claimed_) return Result(OPOS_E_ILLEGAL);
  if (State() == OPOS_S_BUSY) return Result(OPOS_E_BUSY);
  // Disabling comes before the mutex is given up, so the port is closed by the time another
  // process can claim the drawer.
  if (deviceEnabled_.Get()) SetDeviceEnabled(0);
  claimed_ = 0;
  if (claim_ != nullptr) claim_->Release();
  claim_.reset();
  return Result(OPOS_SUCCESS);
}

// Level 2 really opens the drawer. Level 3 sets a text but still answers OPOS_E_ILLEGAL, and an
// unknown level leaves the previous text in place.
long CCashDrawer::CheckHealth(long level) {
  if (!deviceEnabled_.Get()) return Result(OPOS_E_DISABLED);
  long result = OPOS_E_ILLEGAL;
  switch (level) {
    case 1:
      checkHealthText_ = "Internal Hcheck: Successful";
      result = OPOS_SUCCESS;
      break;
    case 2: {
      const long opened = OpenDrawer();
      checkHealthText_ = opened == OPOS_SUCCESS ? "External HCheck : Successful" : "External HCheck : Failure";
      // A timeout is passed on as it is; other failures, such as OPOS_E_CLAIMED, become
      // OPOS_E_NOHARDWARE.
      result = opened == OPOS_SUCCESS ? OPOS_SUCCESS : opened == OPOS_E_TIMEOUT ? OPOS_E_TIMEOUT : OPOS_E_NOHARDWARE;
      break;
    }
    case 3:
      checkHealthText_ = "Interactive HCheck: Not Supported";
      break;
    default:
      break;
  }
  return Result(result);
}

long CCashDrawer::DirectIO(long, long*, BSTR*) { return Result(OPOS_E_ILLEGAL); }

// Kept apart from the FreezeEvents property, and it leaves the ResultCode property untouched.
long CCashDrawer::COFreezeEvents(long freeze) {
  events_.SetCOFreezeEvents(freeze != 0);
  return OPOS_SUCCESS;
}

long CCashDrawer::OpenDrawer() {
  std::unique_ptr<win32::NamedMutex> temporary;
  // Without a claim the same mutex is borrowed for this one pulse, with a wait of 1 ms. If another
  // holder has it the answer is OPOS_E_CLAIMED, even when the device is also disabled.
  if (!claimed_) {
    temporary = std::make_unique<win32::NamedMutex>(ClaimMutexName(deviceName_, settings_.Port));
    if (!temporary->IsValid() || !win32::Holds(temporary->Wait(1))) return Result(OPOS_E_CLAIMED);
  }
  long result = deviceEnabled_.Get() ? PulseDrawer() : OPOS_E_DISABLED;
  if (temporary != nullptr) temporary->Release();
  return Result(result);
}

long CCashDrawer::PulseDrawer() {
  // The state is busy for the length of the pulse, during which Close and Release answer
  // OPOS_E_BUSY.
  state_.Set(OPOS_S_BUSY);
  const int result = device_->Pulse(settings_, capStatus_);
  state_.Set(OPOS_S_IDLE);
  return result;
}

// Does not wait: an enabled device answers busy during a pulse and illegal otherwise.
long CCashDrawer::WaitForDrawerClose(long, long, long, long) {
  if (!deviceEnabled_.Get()) return Result(OPOS_E_DISABLED);
  return Result(State() == OPOS_S_BUSY ? OPOS_E_BUSY : OPOS_E_ILLEGAL);
}

// Shared answer of the five statistics and firmware methods. The claim is checked before the
// enabled state, and a device that passes both checks still gets OPOS_E_ILLEGAL.
long CCashDrawer::StatisticsOrFirmware() {
  if (!claimed_) return Result(OPOS_E_NOTCLAIMED);
  return Result(deviceEnabled_.Get() ? OPOS_E_ILLEGAL : OPOS_E_DISABLED);
}

long CCashDrawer::CompareFirmwareVersion(const std::string&, long*) { return StatisticsOrFirmware(); }
long CCashDrawer::RetrieveStatistics(BSTR*) { return StatisticsOrFirmware(); }
long CCashDrawer::UpdateFirmware(const std::string&) { return StatisticsOrFirmware(); }
long CCashDrawer::UpdateStatistics(const std::string&) { return StatisticsOrFirmware(); }
long CCashDrawer::ResetStatistics(const std::string&) { return StatisticsOrFirmware(); }

long CCashDrawer::SetDeviceEnabled(long enable) {
  // Reduced to 0 or 1 so that the comparison works for any non-zero value: 5 on an enabled device
  // changes nothing. Disabling an already disabled device succeeds even before OpenService.
  const std::int32_t wanted = enable != 0 ? 1 : 0;
  if (wanted == deviceEnabled_.Get()) return Result(OPOS_SUCCESS);
  if (device_ == nullptr) return Result(OPOS_E_CLOSED);
  if (wanted) return Result(Enable());
  Disable();
  return Result(OPOS_SUCCESS);
}

long CCashDrawer::Enable() {
  if (settings_.usb != 0) {
    // For USB the exchange must come before OpenPort, because it may supply the port name that
    // OpenPort uses.
    PrnExch exchange(seam_);
    if (const int exchanged = exchange.Exchange(deviceName_); exchanged != OPOS_SUCCESS) return exchanged;
    if (!exchange.Port().empty()) settings_.Port = exchange.Port();
  }
  if (const int opened = device_->OpenPort(settings_); opened != 0) return opened;
  // Start with the flag clear, since WatchPort takes a set flag on a closed port as its cue to
  // reopen.
  device_->ClearResetFlag(DrawerNumber(settings_.DrawerNo));
  // Set before the worker starts; otherwise its first WatchPort would call Reopen on a port that
  // has just been opened.
  usbPresent_.Set(true);
  if (worker_.Start() != win32::WorkerThread::StartResult::kStarted) {
    // Undoes OpenPort. deviceEnabled_ is not set yet, so the object stays disabled.
    device_->ClosePort();
    return OPOS_E_FAILURE;
  }
  deviceEnabled_.Set(1);
  return OPOS_SUCCESS;
}

// The port goes first, then the worker; records still queued go with it.
void CCashDrawer::Disable() {
  // Cleared first, so that OnFireEvent drops records already posted to the window.
  deviceEnabled_.Set(0);
  if (device_ != nullptr) device_->ClosePort();
  worker_.Stop();
  // Comes after the worker is stopped, because PollDrawerState adds records to this queue.
  events_.Clear();
}

DWORD CCashDrawer::Worker(const win32::StopFlag& stop) {
  while (!stop.IsSet()) {
    PollDrawerState();
    WatchPort();
    // The pause is taken only when nothing was handed over, so waiting records follow one another
    // without delay.
    if (!DeliverOne()) stop.SleepFor(10);
  }
  return 0;
}

void CCashDrawer::PollDrawerState() {
  if (capStatus_ != 1) return;
  const std::int32_t now = static_cast<std::int32_t>(device_->DrawerState());
  // An event is queued on a change, not on each poll: readings 0, 1, 1, 0 after a closed start
  // give one event with 1 and one with 0.
  if (now != drawerOpened_.Get()) {
    drawerOpened_.Set(now);
    events_.Add(std::make_unique<CStatusUpdateEvent>(now == 1 ? 1 : 0));
  }
  if (drawerOpened_.Get() != 0) device_->SetSeenOpen(true);
}

void CCashDrawer::WatchPort() {
  if (settings_.usb != 0) {
    // An absent device is closed and remembered as absent. Once it is back, Reopen is tried on
    // each round until it succeeds, because usbPresent_ stays false until then.
    if (!device_->UsbPresent()) {
      device_->ForceClose();
      usbPresent_.Set(false);
    } else if (!usbPresent_.Get() && device_->Reopen()) {
      usbPresent_.Set(true);
    }
    return;
  }
  if (settings_.parallel != 0) return;
  if (device_->IsSuspended()) {
    device_->ForceClose();
    return;
  }
  const int drawer = DrawerNumber(settings_.DrawerNo);
  // Reopen is attempted only for a closed port whose reset flag is set. The flag is cleared on
  // success alone, so a failed attempt is repeated in the next round.
  if (!device_->IsPortOpen() && device_->GetResetFlag(drawer) != 0 && device_->Reopen()) {
    device_->ClearResetFlag(drawer);
  }
}

// Hands the next record to the window; false when there was none to hand over.
bool CCashDrawer::DeliverOne() {
  const std::uint64_t cookie = events_.StartDelivery();
  if (cookie == 0) return false;
  if (!device_->PostFireEvent(static_cast<WPARAM>(cookie))) {
    // OnFireEvent, which normally finishes a delivery, will not run for a message that was not
    // posted, so the delivery is ended here.
    events_.CancelDelivery(cookie);
    return false;
  }
  return true;
}

// On the window's thread: a record fires only while the object is enabled.
void CCashDrawer::OnFireEvent(WPARAM cookie) {
  EventQueue::Record record = events_.TakeInFlight(cookie);
  // The device may have been disabled between the post and this call; the record is then discarded
  // without reaching the control.
  if (record != nullptr && deviceEnabled_.Get() && control_ != nullptr) {
    if (record->Kind() == kEventStatusUpdate) {
      const com::Variant args[] = {com::Variant(static_cast<long>(static_cast<CStatusUpdateEvent&>(*record).Data))};
      com::InvokeMethod(control_, statusUpdateId_, args);
    } else if (record->Kind() == kEventDirectIO) {
      auto& direct = static_cast<CDirectIOEvent&>(*record);
      // The control gets references to these two locals, so they must live until the call returns.
      // What it stores in `data` is not used afterwards.
      long data = direct.Data;
      BSTR text = com::Bstr(win32::AnsiToUtf16(direct.String)).Detach();  // the callee may replace it
      const com::Variant args[] = {com::Variant(static_cast<long>(direct.EventNumber)), com::Variant::Ref(&data),
                                   com::Variant::Ref(&text)};
      com::InvokeMethod(control_, directIoId_, args);
      // Frees whatever `text` now points to, be it the original string or the callee's
      // replacement.
      SysFreeString(text);
    }
  }
  // Reached for discarded records too, so that each delivery begun by DeliverOne is brought to an
  // end.
  events_.FinishDelivery(static_cast<std::uint64_t>(cookie));
}

}  // namespace rz::opos
