/*
 * Stands in for a POSPrinter service object so that the control can be tested without the real
 * one. FakeServiceObjectClass writes a ProgID key and registers a FakeFactory, whose
 * CreateInstance makes FakeServiceObject instances. Their method calls all arrive in Answer, which
 * records the call and then replies. Factory and objects hold references to the test's
 * FakeServiceState, so that state must outlive them.
 */
#include "fake_service_object.h"

#include <objbase.h>

#include <array>
#include <atomic>
#include <span>
#include <utility>

#include "com/class_factory.h"
#include "com/dispatch_object.h"
#include "com/registration.h"
#include "win32/text.h"

namespace rz::opos::testing {
namespace {

// The position of a name fixes its DISPID, and DrawRuledLine must stay last because
// Methods::WithoutDrawRuledLine is made by cutting off the final entry.
const wchar_t* const kNames[] = {
    L"GetPropertyNumber", L"SetPropertyNumber", L"GetPropertyString", L"SetPropertyString", L"OpenService",
    L"Close", L"Claim", L"Release", L"CheckHealth", L"DirectIO", L"COFreezeEvents", L"ClearOutput",
    L"BeginInsertion", L"BeginRemoval", L"EndInsertion", L"EndRemoval", L"CutPaper", L"PrintBarCode",
    L"PrintBitmap", L"PrintImmediate", L"PrintNormal", L"PrintTwoNormal", L"RotatePrint", L"SetBitmap",
    L"SetLogo", L"TransactionPrint", L"ValidateData", L"GetOpenResult", L"ClaimDevice", L"ReleaseDevice",
    L"ChangePrintSide", L"MarkFeed", L"CompareFirmwareVersion", L"ResetStatistics", L"RetrieveStatistics",
    L"UpdateFirmware", L"UpdateStatistics", L"ClearPrintArea", L"PageModePrint", L"PrintMemoryBitmap",
    L"DrawRuledLine",
};
constexpr size_t kMethodCount = std::size(kNames);

std::string Narrow(std::wstring_view text) { return win32::Utf16ToUtf8(text); }

// One argument as the fake's call record shows it.
std::string ArgumentText(com::Invocation& call, UINT index) {
  // The by-reference forms are tried first and marked with "&"; what is left is read as text, so a
  // plain 2 is recorded as "2". An argument that fits none of the three becomes "?".
  long* number = nullptr;
  BSTR* text = nullptr;
  std::wstring value;
  if (SUCCEEDED(call.Get(index, number))) return "&" + std::to_string(*number);
  if (SUCCEEDED(call.Get(index, text))) return "&'" + Narrow(com::Bstr::Text(*text)) + "'";
  if (SUCCEEDED(call.Get(index, value))) return Narrow(value);
  return "?";
}

// Changes a by-reference argument, as a service object answers through one: a number gets
// 1 more, a text a "!" more.
void AnswerByReference(com::Invocation& call, UINT index) {
  long* number = nullptr;
  BSTR* text = nullptr;
  if (SUCCEEDED(call.Get(index, number))) {
    *number += 1;
  } else if (SUCCEEDED(call.Get(index, text))) {
    // The new text is built from the old one, so it must exist before the old BSTR is freed.
    // Detach then passes ownership to the caller's variable.
    com::Bstr changed(com::Bstr::Text(*text) + L"!");
    SysFreeString(*text);
    *text = changed.Detach();
  }
}

class FakeServiceObject final : public com::DispatchObject {
 public:
  FakeServiceObject(FakeServiceState& state, std::span<const com::DispatchMember> members)
      : DispatchObject(members, IID_IDispatch), state_(state) {
    // Counted up here and down in the destructor, so a test can see whether the control has
    // released its service object.
    ++state_.alive;
  }
  ~FakeServiceObject() override { --state_.alive; }

  // A member table entry holds a function without its name, so there is one instantiation per
  // slot, and the slot looks the name up. The cast holds because this table is given to
  // FakeServiceObject instances.
  template <size_t Slot>
  static HRESULT Handle(com::DispatchObject& self, com::Invocation& call) {
    return static_cast<FakeServiceObject&>(self).Answer(Narrow(kNames[Slot]), call);
  }

 private:
  HRESULT Answer(const std::string& name, com::Invocation& call) {
    std::string record = name + "(";
    for (UINT i = 0; i < call.Count(); ++i) record += (i > 0 ? "," : "") + ArgumentText(call, i);
    // Recorded before AnswerByReference changes anything: a call with a long of 5 is recorded as
    // "&5" while the caller gets back 6.
    state_.calls.push_back(record + ")");
    // The getters leave here, before the by-reference answers and the results map. Index 9 gives
    // 1009 or "S9".
    if (name == "GetPropertyNumber" || name == "GetPropertyString") {
      long index = 0;
      if (HRESULT read = call.Read(index); FAILED(read)) return read;
      if (name == "GetPropertyNumber") {
        call.Return(1000 + index);
      } else {
        call.Return(L"S" + std::to_wstring(index));
      }
      return S_OK;
    }
    // The third argument is kept in the shared state, which holds a reference to the control's
    // dispatch interface until the test resets it.
    if (name == "OpenService") call.Get(2, state_.control);
    for (UINT i = 0; i < call.Count(); ++i) AnswerByReference(call, i);
    if (name == "GetOpenResult") {
      call.Return(state_.openResult);
      return S_OK;
    }
    auto result = state_.results.find(name);
    call.Return(result != state_.results.end() ? result->second : 0L);
    return S_OK;
  }

  FakeServiceState& state_;
};

// Expands to one entry per name. DISPIDs start at 1 because 0 is DISPID_VALUE, the default member:
// slot 0 gets 1, and DrawRuledLine in slot 40 gets 41.
template <size_t... Slot>
constexpr std::array<com::DispatchMember, sizeof...(Slot)> MakeMembers(std::index_sequence<Slot...>) {
  return {com::DispatchMember{kNames[Slot], static_cast<DISPID>(Slot + 1), com::MemberKind::Method,
                              &FakeServiceObject::Handle<Slot>}...};
}

const auto kAllMembers = MakeMembers(std::make_index_sequence<kMethodCount>{});

// The class object: creates fakes that share the test's state.
class FakeFactory final : public IClassFactory {
 public:
  FakeFactory(FakeServiceState& state, std::span<const com::DispatchMember> members)
      : state_(state), members_(members) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Attach takes over the reference the new object starts with, and QueryInterface adds the
    // caller's. If the interface is refused, the local pointer's release destroys the object.
    auto object = com::ComPtr<IDispatch>::Attach(new FakeServiceObject(state_, members_));
    return object->QueryInterface(iid, out);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  FakeServiceState& state_;
  std::span<const com::DispatchMember> members_;
  std::atomic<ULONG> refs_{1};
};

// Tells apart several classes in one process; the process id in the ProgID tells apart test
// programs running side by side.
int NextClassNumber() {
  static int number = 0;
  return ++number;
}

}  // namespace

std::vector<std::string> FakeServiceState::CallsOf(const std::string& method) const {
  std::vector<std::string> found;
  for (const std::string& call : calls) {
    // The added "(" keeps "Claim" from matching "ClaimDevice(5000)". With position 0, rfind
    // compares at the start of the record and nowhere else.
    if (call.rfind(method + "(", 0) == 0) found.push_back(call);
  }
  return found;
}

FakeServiceObjectClass::FakeServiceObjectClass(FakeServiceState& state, Methods methods)
    : progId_("RZTest.FakePOSPrinterSO." + std::to_string(GetCurrentProcessId()) + "." +
              std::to_string(NextClassNumber())) {
  CoCreateGuid(&classId_);
  std::span<const com::DispatchMember> members = kAllMembers;
  // Keeps the first 40 of 41 entries, so the name DrawRuledLine is unknown to the object.
  if (methods == Methods::WithoutDrawRuledLine) members = members.first(kMethodCount - 1);
  const std::wstring progId = win32::AnsiToUtf16(progId_);
  // On failure the cookie stays 0, which is what Registered() reports.
  if (com::WriteClassesText(progId + L"\\CLSID", nullptr, com::GuidText(classId_)) != ERROR_SUCCESS) return;
  auto factory = com::ComPtr<IClassFactory>::Attach(new FakeFactory(state, members));
  // COM takes its own reference to the factory, so the local one may go at the end of the
  // constructor. With the class object registered in this process, the CLSID needs no server path
  // in the registry.
  CoRegisterClassObject(classId_, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

// The keys are deleted even if the constructor stopped early, the subkey before its parent.
FakeServiceObjectClass::~FakeServiceObjectClass() {
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
  const std::wstring progId = win32::AnsiToUtf16(progId_);
  com::DeleteClassesKey(progId + L"\\CLSID");
  com::DeleteClassesKey(progId);
}

}  // namespace rz::opos::testing
