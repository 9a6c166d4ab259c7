/*
 * Gives the control tests temporary device entries in the registry, a late-bound client and a
 * control created in-process. An entry writes its registry values when constructed and removes
 * them when destroyed, both under the lock on device entries. The client looks a member up by name
 * and then invokes it; its typed readers record a test failure and return a marker value when the
 * type is not the expected one. The fixture starts COM before it creates the control and releases
 * the control before it stops COM.
 */
#include "control_fixture.h"

#include "com/class_factory.h"
#include "device_entries_lock.h"
#include "com/dispatch_call.h"
#include "opos/control/pos_printer_ctrl.h"
#include "opos/service/device_entry.h"
#include "win32/registry.h"

namespace rz::opos::testing {
namespace {

// Together with the process id this keeps names apart within a run and between test processes: the
// third entry of process 4120 is RZCOTEST_4120_3.
int NextEntryNumber() {
  static int number = 0;
  return ++number;
}

// The path built for an empty name ends in a separator; without it the path is the class key
// itself, where logical names are stored as values.
std::string ClassKey() {
  std::string key = PosPrinterKeyPath("");
  key.pop_back();
  return key;
}

}  // namespace

TestDeviceEntry::TestDeviceEntry(std::optional<std::string> progId, std::optional<std::string> logicalName)
    : name_("RZCOTEST_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(NextEntryNumber())),
      logicalName_(std::move(logicalName)) {
  harness::DeviceEntriesLock lock;
  // The key is created even without a ProgID, which gives a device that exists but names no
  // service object.
  win32::CreateKey(HKEY_LOCAL_MACHINE, PosPrinterKeyPath(name_));
  if (progId) win32::WriteStringValue(HKEY_LOCAL_MACHINE, PosPrinterKeyPath(name_), "", *progId);
  if (logicalName_) win32::WriteStringValue(HKEY_LOCAL_MACHINE, ClassKey(), *logicalName_, name_);
}

TestDeviceEntry::~TestDeviceEntry() {
  harness::DeviceEntriesLock lock;
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, PosPrinterKeyPath(name_));
  // The class key is shared with other entries, so just this one value is removed from it.
  if (logicalName_) win32::DeleteValue(HKEY_LOCAL_MACHINE, ClassKey(), *logicalName_);
}

// On failure the result stays an empty variant; the HRESULT is passed on only if the caller asks
// for it.
com::Variant DispatchClient::Get(const wchar_t* name, HRESULT* outcome) const {
  com::Variant result;
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = com::GetDispId(target_, name, dispid);
  if (SUCCEEDED(hr)) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = target_->Invoke(dispid, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, result.Out(), nullptr,
                         nullptr);
  }
  if (outcome != nullptr) *outcome = hr;
  return result;
}

HRESULT DispatchClient::Put(const wchar_t* name, com::Variant value) const {
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = com::GetDispId(target_, name, dispid);
  if (FAILED(hr)) return hr;
  // A shallow copy: `value` still owns any string in it and frees it, so `arg` must not be
  // cleared.
  VARIANTARG arg = value.Raw();
  // IDispatch requires the new value of a property put to be passed as the named argument
  // DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return target_->Invoke(dispid, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                         nullptr);
}

HRESULT DispatchClient::Call(const wchar_t* name, std::vector<com::Variant> args, com::Variant* result) const {
  return com::InvokeByName(target_, name, args, result);
}

// The checks do not stop the test, so a failed call returns -1 and the caller's own comparison
// normally fails as well.
long DispatchClient::CallLong(const wchar_t* name, std::vector<com::Variant> args) const {
  com::Variant result;
  HRESULT hr = Call(name, std::move(args), &result);
  EXPECT_EQ(hr, S_OK) << "calling " << std::string(name, name + wcslen(name));
  EXPECT_EQ(result.Type(), VT_I4);
  return result.Type() == VT_I4 ? V_I4(&result.Raw()) : -1;
}

long DispatchClient::Number(const wchar_t* name) const {
  HRESULT hr = S_OK;
  com::Variant value = Get(name, &hr);
  EXPECT_EQ(hr, S_OK) << "reading " << std::string(name, name + wcslen(name));
  // VARIANT_TRUE is -1, so booleans are turned into 1 or 0 for easy comparison.
  if (value.Type() == VT_BOOL) return V_BOOL(&value.Raw()) != VARIANT_FALSE ? 1 : 0;
  EXPECT_EQ(value.Type(), VT_I4);
  return value.Type() == VT_I4 ? V_I4(&value.Raw()) : -1;
}

std::wstring DispatchClient::Text(const wchar_t* name) const {
  com::Variant value = Get(name);
  EXPECT_EQ(value.Type(), VT_BSTR);
  return value.Type() == VT_BSTR ? com::Bstr::Text(V_BSTR(&value.Raw())) : L"?";
}

void ControlTest::SetUp() {
  // S_FALSE, meaning that COM was already started on this thread, fails too: a test must not
  // inherit COM from an earlier one.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_EQ(com::CreateObject<CPOSPrinterCtrl>(IID_IDispatch, control.OutVoid()), S_OK);
  client.emplace(control.Get());
}

void ControlTest::TearDown() {
  // Harmless if a derived fixture has already released the control; it has to happen before COM
  // stops.
  ReleaseControl();
  CoUninitialize();
}

}  // namespace rz::opos::testing
