/*
 * Implements the control's life cycle around one service object and turns that object's callbacks
 * into events. Opening goes from device name to ProgID, to a created and bound object, to the
 * service's own open call; `opened_` becomes true only when all of these succeed. A failed step
 * releases what was attached and leaves its reason in `openResult_`. Handlers use the HRESULT for
 * faults of the call itself and the return value for the OPOS result.
 */
#include "opos/control/pos_printer_ctrl.h"

#include <objbase.h>

#include "com/module.h"
#include "opos/control/control_ids.h"
#include "opos/control/device_lookup.h"
#include "opos/control/open_result.h"
#include "opos/control/pos_printer_ctrl_members.h"
#include "opos/control/resource_ids.h"
#include "opos/control/service_callbacks.h"
#include "opos/service/property_index.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

const com::ControlDescription kDescription = {
    CLSID_RZPOSPrinter, DIID__DRZPOSPrinter, DIID__DRZPOSPrinterEvents, kControlMiscStatus,
    kControlExtentPixels, IDB_CONTROL_DESIGN, MAKELONG(kControlTypeLibMinor, kControlTypeLibMajor),
    std::span<const CLSID>(&kPropertyPageClassId, 1),
};

std::wstring LoadText(UINT id) {
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
  // copying it. That text need not end in a null, so the returned length sets its end.
  const wchar_t* text = nullptr;
  int length = LoadStringW(com::Module::Current().Handle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// A missing or empty string gives 0, as does text that does not start with a number.
long LoadNumber(UINT id) {
  const std::wstring text = LoadText(id);
  return text.empty() ? 0 : std::wcstol(text.c_str(), nullptr, 10);
}

}  // namespace

CPOSPrinterCtrl::CPOSPrinterCtrl()
    : ControlBase(PosPrinterCtrlMembers(), kDescription),
      description_(LoadText(IDS_CONTROL_DESCRIPTION)),
      version_(LoadNumber(IDS_CONTROL_VERSION)) {}

HRESULT CPOSPrinterCtrl::Initialize() {
  HRESULT result = ControlBase::Initialize();
  if (FAILED(result)) return result;
  // Created only once the base is initialized. Until then `callbacks_` is null, which the
  // destructor allows for.
  callbacks_ = com::ComPtr<ServiceObjectCallbacks>::Attach(new ServiceObjectCallbacks(*this));
  return S_OK;
}

// A service object that is still busy when the control goes is released all the same: it
// keeps no pointer into the control, only the callbacks object, which is detached here.
CPOSPrinterCtrl::~CPOSPrinterCtrl() {
  if (opened_) {
    // Nobody is left to receive the result of this Close, so it is dropped and the release follows
    // either way.
    long ignored = 0;
    driver_.Close(ignored);
  }
  ReleaseServiceObject();
  if (callbacks_) callbacks_->Detach();
}

// Returns the result code for the caller and puts the finer reason in `openResult_`; each exit
// sets both. A second open is refused before anything is touched, so the service object in use
// stays bound.
long CPOSPrinterCtrl::OpenDevice(const std::wstring& name) {
  if (opened_) {
    openResult_ = OPOS_OR_ALREADYOPEN;
    return OPOS_E_ILLEGAL;
  }
  if (name.empty()) {
    openResult_ = OPOS_OR_REGBADNAME;
    return OPOS_E_NOEXIST;
  }
  const ServiceObjectLookup lookup = FindServiceObject(win32::Utf16ToAnsi(name));
  if (lookup.openResult != 0) {
    openResult_ = lookup.openResult;
    return lookup.resultCode;
  }
  // A non-zero value here is an OpenResult, not a result code, so it goes to `openResult_` while
  // the caller gets OPOS_E_NOSERVICE.
  if (long failed = AttachServiceObject(win32::AnsiToUtf16(lookup.progId)); failed != 0) {
    openResult_ = failed;
    return OPOS_E_NOSERVICE;
  }
  long serviceResult = 0;
  HRESULT outcome =
      driver_.OpenService(L"POSPrinter", win32::AnsiToUtf16(lookup.deviceName), callbacks_.Get(), serviceResult);
  if (FAILED(outcome) || serviceResult != 0) {
    // Stands when the call itself failed. Only a service object that took the call and refused it
    // is asked for its own reason.
    long serviceOpenResult = OPOS_OR_BADIF;
    if (SUCCEEDED(outcome)) driver_.GetOpenResult(serviceOpenResult);
    // Comes after GetOpenResult, which still needs the attached object.
    ReleaseServiceObject();
    openResult_ = serviceOpenResult;
    return OPOS_E_NOSERVICE;
  }
  opened_ = true;
  openResult_ = 0;
  return OPOS_SUCCESS;
}

// The class id is looked up before anything is created, so a failed look-up leaves no
// object behind; a ProgID without a class is an object that cannot be created.
long CPOSPrinterCtrl::AttachServiceObject(const std::wstring& progId) {
  CLSID classId{};
  if (FAILED(CLSIDFromProgID(progId.c_str(), &classId))) return OPOS_OR_CREATE;
  com::ComPtr<IDispatch> serviceObject;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              serviceObject.OutVoid()))) {
    return OPOS_OR_CREATE;
  }
  // Bind works on the attached object, so attaching comes first and a failed bind has to undo it.
  driver_.Attach(std::move(serviceObject));
  if (FAILED(driver_.Bind())) {
    ReleaseServiceObject();
    return OPOS_OR_BADIF;
  }
  return 0;
}

void CPOSPrinterCtrl::ReleaseServiceObject() {
  driver_.ReleaseDispatch();
  opened_ = false;
}

// Zero also serves the Boolean properties, which then read as false while closed. State has a
// closed value of its own, different from the result code.
long CPOSPrinterCtrl::ClosedNumber(long index) {
  switch (index) {
    case PIDX_OutputID:
    case PIDX_ResultCode:
      return OPOS_E_CLOSED;
    case PIDX_State:
      return OPOS_S_CLOSED;
    default:
      return 0;
  }
}

void CPOSPrinterCtrl::OnFreezeEvents(bool frozen) {
  // While closed there is no service object to tell.
  if (!opened_) return;
  long ignored = 0;
  driver_.COFreezeEvents(frozen, ignored);
}

HRESULT CPOSPrinterCtrl::Open(com::Invocation& call) {
  std::wstring name;
  if (HRESULT read = call.Read(name); FAILED(read)) return read;
  call.Return(OpenDevice(name));
  return S_OK;
}

HRESULT CPOSPrinterCtrl::CloseDevice(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  if (!opened_) {
    call.Return(static_cast<long>(OPOS_E_CLOSED));
    return S_OK;
  }
  long result = 0;
  HRESULT outcome = driver_.Close(result);
  if (FAILED(outcome)) return outcome;
  // If the service object refuses to close, it stays attached and `opened_` stays true, so the
  // caller can try again.
  if (result == OPOS_SUCCESS) ReleaseServiceObject();
  call.Return(result);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::GetControlObjectDescription(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  call.Return(std::wstring_view(description_));
  return S_OK;
}

HRESULT CPOSPrinterCtrl::GetControlObjectVersion(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  call.Return(version_);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::GetOpenResult(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  call.Return(openResult_);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::SODirectIO(com::Invocation& call) {
  long eventNumber = 0;
  long* data = nullptr;
  BSTR* text = nullptr;
  if (HRESULT read = call.Read(eventNumber, data, text); FAILED(read)) return read;
  // The last two arguments go on by reference, so what an event handler stores there reaches the
  // service object's own variables.
  const com::Variant args[] = {com::Variant(eventNumber), com::Variant::Ref(data), com::Variant::Ref(text)};
  FireEvent(kDirectIOEventId, args);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::SOError(com::Invocation& call) {
  long resultCode = 0, resultCodeExtended = 0, errorLocus = 0;
  long* errorResponse = nullptr;
  if (HRESULT read = call.Read(resultCode, resultCodeExtended, errorLocus, errorResponse); FAILED(read)) return read;
  // Only the response is by reference: the handler answers through it, while the three codes are
  // plain inputs.
  const com::Variant args[] = {com::Variant(resultCode), com::Variant(resultCodeExtended), com::Variant(errorLocus),
                               com::Variant::Ref(errorResponse)};
  FireEvent(kErrorEventId, args);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::SOOutputComplete(com::Invocation& call) {
  long outputId = 0;
  if (HRESULT read = call.Read(outputId); FAILED(read)) return read;
  const com::Variant args[] = {com::Variant(outputId)};
  FireEvent(kOutputCompleteEventId, args);
  return S_OK;
}

HRESULT CPOSPrinterCtrl::SOStatusUpdate(com::Invocation& call) {
  long data = 0;
  if (HRESULT read = call.Read(data); FAILED(read)) return read;
  const com::Variant args[] = {com::Variant(data)};
  FireEvent(kStatusUpdateEventId, args);
  return S_OK;
}

}  // namespace rz::opos
