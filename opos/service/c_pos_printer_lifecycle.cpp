// The lifecycle of CPOSPrinter: OpenService, Claim, DeviceEnabled, Release and Close move
// the object between opened, claimed and enabled; the destructor ends whatever is left.
#include "opos/link/log_text.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/device_entry.h"
#include "opos/service/device_names.h"
#include "opos/service/registry_device_entry.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

// Takes the printer object from closed to enabled and back. OpenService reads the settings and
// builds the station, the window and the registration; Claim then takes the device, and
// DoDeviceEnabled opens the link and runs the event thread. Release and Close undo this in the
// opposite direction and refuse while the state is busy or error. properties_ records which stage
// is reached, and the station works on pointers to the settings and the links, so it is dropped
// before the LAN library is freed.
constexpr const wchar_t* kCallbackNames[] = {L"SODirectIO", L"SOError", L"SOOutputComplete", L"SOStatusUpdate"};

}  // namespace

// Does not go through Close, so a busy or error state cannot hold it up. The event thread and the
// link are stopped first; only then are the station, the pending errors and events, the
// registration and the window given up.
CPOSPrinter::~CPOSPrinter() {
  StopEventThread();
  link_->Close();
  station_.reset();
  TakePendingErrors();
  events_.Clear();
  deviceState_.RemoveService(this);
  window_.reset();
  windowHandle_.store(nullptr);
  controlObject_ = nullptr;
}

// Keeps the property and deviceEnabled_ equal, both as 0 or 1. Changing one without the other
// would let their readers disagree.
void CPOSPrinter::SetDeviceEnabled(bool enabled) {
  properties_.DeviceEnabled = enabled ? 1 : 0;
  deviceEnabled_.store(properties_.DeviceEnabled);
}

long CPOSPrinter::OpenService(const std::string&, const std::string& deviceName, IDispatch* controlObject) {
  constexpr std::string_view kName = "CPOSPrinter::OpenService";
  // Leaves before OpenResult or any setting is touched, so the object that is already open keeps
  // its values.
  if (IsOpen()) return ExitMethod(OPOS_E_ILLEGAL, kName);
  const std::string paramLine = "  Param :   DeviceName is " + deviceName;
  // A backslash would lead into another registry key and another kernel-object namespace.
  const std::string keyPath = PosPrinterKeyPath(deviceName);
  // The name is tested first; the registry is not asked about an unusable one.
  if (!CPrinterDeviceState::IsUsableDeviceName(deviceName) || !RegistryDeviceEntry(keyPath).Exists()) {
    properties_.OpenResult = OPOS_OR_REGBADNAME;
    return ExitMethod(OPOS_E_NOEXIST, kName);
  }
  // The log is set up from the registry key and the device name, which is why the method's entry
  // is logged only after this point.
  InitLog(keyPath, deviceName);
  deviceRegistryName_ = deviceName;
  settings_.portInterface = InterfaceFromDeviceName(deviceName);
  SetModelFeatureFlags(deviceName);
  deviceState_.SetDeviceName(deviceName);
  EnterMethod(kName);
  WriteLog(kLogInfo, paramLine, kKindEnter);
  if (!LoadDeviceSettings()) {
    properties_.OpenResult = OPOS_ORS_CONFIG;
    return ExitMethod(OPOS_E_FAILURE, kName);
  }
  // Needed for LAN devices only. Once it has succeeded, each later way out on failure has to free
  // the library again, as the one below does.
  if (settings_.IsLan() && !link_->InitializeLanLibrary()) {
    WriteLog(kLogError, JapaneseLogText(" DLL の初期化に失敗しました。"), kKindError);
    properties_.OpenResult = OPOS_OR_CREATE;
    return ExitMethod(OPOS_E_FAILURE, kName);
  }
  // Made anew at each open. It is given the addresses of this object, its settings and the links,
  // so these must outlive it.
  station_ = std::make_unique<CRJDevice>(this, &settings_, link_->SerialLink(), link_->LanLink());
  station_->SetOutputOwner(link_->Output());
  const long opened = OpenWindowAndCallbacks(controlObject);
  if (opened != OPOS_SUCCESS) {
    // The station goes before the library, as it holds the LAN link.
    station_.reset();
    if (settings_.IsLan()) link_->FreeLanLibrary();
    return ExitMethod(opened, kName);
  }
  properties_.CapPowerReporting = 1;
  SetState(OPOS_S_IDLE);
  return ExitMethod(OPOS_SUCCESS, kName);
}

// The hidden window, the control object's four callbacks and the registration with the
// device state (its claim semaphore). On failure nothing of it is left and OpenResult
// tells which step failed.
long CPOSPrinter::OpenWindowAndCallbacks(IDispatch* controlObject) {
  // Held in a local until every step has passed, so an early return destroys the window by itself.
  auto window = std::make_unique<HiddenWindow>(static_cast<HiddenWindowHandler&>(*this));
  if (!window->IsValid()) {
    WriteLog(kLogError, "  Window not created, error " + std::to_string(window->LastError()), kKindError);
    properties_.OpenResult = OPOS_OR_CREATE;
    return OPOS_E_FAILURE;
  }
  // callbackIds_[i] belongs to kCallbackNames[i]: the two arrays must keep the same order and
  // length.
  for (std::size_t i = 0; i < callbackIds_.size(); ++i) {
    LPOLESTR name = const_cast<LPOLESTR>(kCallbackNames[i]);
    if (controlObject == nullptr || FAILED(controlObject->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &callbackIds_[i]))) {
      properties_.OpenResult = OPOS_OR_BADIF;
      return OPOS_E_NOSERVICE;
    }
  }
  // The last step that can fail, so no path here has to take the registration back.
  if (!deviceState_.AddService(this, deviceRegistryName_)) {
    properties_.OpenResult = OPOS_OR_CREATE;
    return OPOS_E_FAILURE;
  }
  controlObject_ = controlObject;
  window_ = std::move(window);
  windowHandle_.store(window_->Handle());
  return OPOS_SUCCESS;
}

long CPOSPrinter::Claim(long timeout) {
  constexpr std::string_view kName = "CPOSPrinter::Claim";
  EnterMethod(kName, {{"Timeout", timeout}});
  if (!IsOpen()) return ExitMethod(OPOS_E_CLOSED, kName);
  // A second claim succeeds at once without claiming the device state again. It is tested before
  // the timeout, so even an invalid timeout passes then.
  if (properties_.Claimed) return ExitMethod(OPOS_SUCCESS, kName);
  // -1 is let through to the device state; -2 and below are refused.
  if (timeout < -1) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (!deviceState_.Claim(timeout, this)) return ExitMethod(OPOS_E_TIMEOUT, kName);
  deviceState_.SetPowerState(kPowerOnline);
  properties_.Claimed = 1;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::ClaimDevice(long timeout) {
  WriteLog(kLogInfo, "CPOSPrinter::ClaimDevice", kKindEnter);
  const long result = Claim(timeout);
  WriteLog(kLogInfo, "CPOSPrinter::ClaimDevice", kKindExit);
  return result;
}

long CPOSPrinter::DoDeviceEnabled(long enable) {
  constexpr std::string_view kName = "CPOSPrinter::DoDeviceEnabled";
  EnterMethod(kName, {{"Number", enable}});
  const bool wanted = enable != 0;
  // Any nonzero value means enable: 5 on an enabled device equals the present state and returns
  // success with nothing done.
  if (wanted == (properties_.DeviceEnabled != 0)) return ExitMethod(OPOS_SUCCESS, kName);
  return ExitMethod(wanted ? EnableDevice() : DisableDevice(), kName);
}

// What an earlier enable left open in the receipt station is discarded, not sent.
void CPOSPrinter::PrepareEnable() {
  deviceState_.ResetStatus();
  deviceState_.SetPowerState(kPowerOnline);
  SetPowerState(OPOS_PS_UNKNOWN);
  // The station exists only between a successful OpenService and the closing of the object.
  if (station_) {
    station_->EndTransaction(CRJDevice::kReceipt, 0, 0, 0, nullptr);
    station_->EndRotatePrint(CRJDevice::kReceipt, 0, 0, 0, nullptr);
  }
  ApplyConfiguredRecLineChars();
}

// Opens the link, starts the event thread, then starts the link. A failing step undoes the earlier
// ones, and DeviceEnabled is set only after all three have succeeded.
long CPOSPrinter::EnableDevice() {
  const long opened = link_->Open();
  if (opened != OPOS_SUCCESS) return opened;
  if (!StartEventThread()) {
    WriteLog(kLogError, "  Event thread not started, error " + std::to_string(GetLastError()), kKindError);
    link_->Close();
    return OPOS_E_FAILURE;
  }
  const long started = link_->Start();
  if (started != OPOS_SUCCESS) {
    // Same order as in DisableDevice: the link closes first, and the output error event is flushed
    // before the event thread is stopped.
    link_->Close();
    FlushOutputErrorEvent();
    StopEventThread();
    return started;
  }
  station_->SetQrErrorLevel(0);
  station_->SetMicroQrErrorLevel(0);
  SetDeviceEnabled(true);
  // Comes after SetDeviceEnabled, so the current status is reported by a device that already
  // counts as enabled.
  deviceState_.ReportCurrentStatus(*this);
  return OPOS_SUCCESS;
}

long CPOSPrinter::DisableDevice() {
  const long state = GetState();
  if (state == OPOS_S_BUSY) return OPOS_E_BUSY;
  if (state == OPOS_S_ERROR) return OPOS_E_FAILURE;
  link_->Close();
  FlushOutputErrorEvent();
  StopEventThread();
  SetDeviceEnabled(false);
  return OPOS_SUCCESS;
}

long CPOSPrinter::Release() {
  constexpr std::string_view kName = "CPOSPrinter::Release";
  EnterMethod(kName);
  if (!properties_.Claimed) return ExitMethod(OPOS_E_ILLEGAL, kName);
  const long state = GetState();
  // The two states in which DisableDevice would refuse are turned away here first, both as
  // OPOS_E_BUSY.
  if (state == OPOS_S_BUSY || state == OPOS_S_ERROR) return ExitMethod(OPOS_E_BUSY, kName);
  if (properties_.DeviceEnabled) {
    DoDeviceEnabled(0);
  } else {
    link_->Close();
  }
  deviceState_.Release(this);
  properties_.Claimed = 0;
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::ReleaseDevice() {
  WriteLog(kLogInfo, "CPOSPrinter::ReleaseDevice", kKindEnter);
  const long result = Release();
  WriteLog(kLogInfo, "CPOSPrinter::ReleaseDevice", kKindExit);
  return result;
}

long CPOSPrinter::Close() {
  constexpr std::string_view kName = "CPOSPrinter::Close";
  EnterMethod(kName);
  if (!IsOpen()) return ExitMethod(OPOS_E_CLOSED, kName);
  const long state = GetState();
  if (state == OPOS_S_BUSY || state == OPOS_S_ERROR) return ExitMethod(OPOS_E_BUSY, kName);
  // Claimed is still set if the application closes without releasing; Release then also disables
  // the device.
  if (properties_.Claimed) Release();
  CloseOpenedObject();
  // Comes after the station is gone. A failure is logged, but Close still succeeds, as the object
  // is already closed.
  if (settings_.IsLan() && !link_->FreeLanLibrary()) {
    WriteLog(kLogError, JapaneseLogText(" DLL の終了処理に失敗しました。"), kKindError);
  }
  return ExitMethod(OPOS_SUCCESS, kName);
}

void CPOSPrinter::CloseOpenedObject() {
  deviceState_.RemoveService(this);
  // Cleared before the window is destroyed, so that a later reader of windowHandle_ does not pick
  // up the handle of a dead window.
  windowHandle_.store(nullptr);
  window_.reset();
  station_.reset();
  controlObject_ = nullptr;
}

}  // namespace rz::opos
