#pragma once
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/bstr.h"
#include "com/com_ptr.h"
#include "com/variant.h"

namespace rz::opos::testing {

// A POSPrinter device entry (64-bit view of HKEY_LOCAL_MACHINE) with a ProgID, or without
// a default value, and optionally a logical name under the class key that leads to it; named
// after this process, removed at the end.
class TestDeviceEntry {
 public:
  explicit TestDeviceEntry(std::optional<std::string> progId, std::optional<std::string> logicalName = std::nullopt);
  ~TestDeviceEntry();
  TestDeviceEntry(const TestDeviceEntry&) = delete;
  TestDeviceEntry& operator=(const TestDeviceEntry&) = delete;

  const std::string& Name() const { return name_; }
  std::wstring WideName() const { return std::wstring(name_.begin(), name_.end()); }

 private:
  std::string name_;
  std::optional<std::string> logicalName_;
};

// The arguments of a call, in call order: Args(Variant(2L), Variant(L"text")).
template <class... T>
std::vector<com::Variant> Args(T&&... values) {
  std::vector<com::Variant> args;
  (args.push_back(std::forward<T>(values)), ...);
  return args;
}

// Calls a control through IDispatch by member name, as a script host does.
class DispatchClient {
 public:
  explicit DispatchClient(IDispatch* target) : target_(target) {}

  com::Variant Get(const wchar_t* name, HRESULT* outcome = nullptr) const;
  HRESULT Put(const wchar_t* name, com::Variant value) const;
  HRESULT Call(const wchar_t* name, std::vector<com::Variant> args, com::Variant* result = nullptr) const;
  // A method's long result; -1 and a test failure when the call fails.
  long CallLong(const wchar_t* name, std::vector<com::Variant> args = {}) const;
  long Number(const wchar_t* name) const;
  std::wstring Text(const wchar_t* name) const;

 private:
  IDispatch* target_;
};

// A control created in this process through its class factory (the test program carries the
// library's resources: type library, strings, bitmaps), on an apartment thread.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void ReleaseControl() {
    client.reset();
    control.Reset();
  }

  com::ComPtr<IDispatch> control;
  std::optional<DispatchClient> client;
};

}  // namespace rz::opos::testing
