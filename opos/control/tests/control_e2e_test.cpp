// RZPOSPrinterCO.dll end to end, with RZPOSPrinterSO.dll: regsvr32 registers both, a VBScript
// run by cscript creates "OPOS.POSPrinter" and opens a device by a logical name through the
// registry; a C++ host creates the registered control by its ProgID and receives its events
// through the connection point (Wine's script host cannot sink events); unregistering stops at
// the first failing step.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "beside_program.h"
#include "child_process.h"
#include "com/com_ptr.h"
#include "com/dispatch_call.h"
#include "com/registration.h"
#include "control_fixture.h"
#include "device_entry_key.h"
#include "event_sink.h"
#include "fake_service_object.h"
#include "opos/control/control_ids.h"
#include "opos/service/device_entry.h"
#include "registered_servers.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using com::Variant;
using harness::BesideProgram;
using harness::ChildOutcome;
using harness::RunChild;
using harness::SystemProgram;
using testing::RegisteredServers;

constexpr DWORD kChildTimeoutMs = 60000;
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kPosPrinterControlClassIdText;
const std::wstring kPageKey = L"CLSID\\" + com::GuidText(kPropertyPageClassId);

std::optional<std::wstring> ClassesText(const std::wstring& path) {
  wchar_t text[1024] = {};
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

// A logical name under the POSPrinter class key that leads to a device name.
class LogicalName {
 public:
  explicit LogicalName(const std::string& deviceName)
      : name_("RZCOE2E_LOGICAL_" + std::to_string(GetCurrentProcessId())) {
    win32::WriteStringValue(HKEY_LOCAL_MACHINE, ClassKey(), name_, deviceName);
  }
  ~LogicalName() { win32::DeleteValue(HKEY_LOCAL_MACHINE, ClassKey(), name_); }
  const std::string& Name() const { return name_; }

 private:
  static std::string ClassKey() {
    std::string key = PosPrinterKeyPath("");
    key.pop_back();
    return key;
  }
  std::string name_;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : testing::SplitLines(output)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void ExpectControlKeys() {
  EXPECT_EQ(ClassesText(std::wstring(kPosPrinterControlProgId) + L"\\CLSID"), kPosPrinterControlClassIdText);
  EXPECT_TRUE(ClassesText(kClassKey + L"\\Control").has_value());
  EXPECT_EQ(ClassesText(kClassKey + L"\\MiscStatus\\1"), L"132497");
  EXPECT_EQ(ClassesText(kClassKey + L"\\TypeLib"), com::GuidText(LIBID_RZPOSPrinterLib));
  EXPECT_EQ(ClassesText(kClassKey + L"\\ToolboxBitmap32"), BesideProgram(L"RZPOSPrinterCO.dll") + L", 1");
  EXPECT_TRUE(ClassesText(L"TypeLib\\" + com::GuidText(LIBID_RZPOSPrinterLib) + L"\\1.0\\0\\win64").has_value());
  EXPECT_EQ(ClassesText(kPageKey), L"RZ POSPrinter Property Page");
  EXPECT_EQ(ClassesText(kPageKey + L"\\InprocServer32"), BesideProgram(L"RZPOSPrinterCO.dll"));
}

void ExpectScriptOpensALogicalName() {
  testing::TempFolder folder("rz_co_e2e");
  testing::DeviceEntryKey device("RZ240USB", {{"LogFolder", folder.Path()}, {"LogFileName", "POS"}, {"LogLevel", "0"}});
  LogicalName logical(device.DeviceName());
  const std::string script =
      "Set ctl = CreateObject(\"OPOS.POSPrinter\")\r\n"
      "WScript.Echo ctl.OpenResult & \"|\" & ctl.ResultCode & \"|\" & ctl.State\r\n"
      "rc = ctl.Open(\"" + logical.Name() + "\")\r\n"
      "WScript.Echo rc & \"|\" & ctl.OpenResult & \"|\" & ctl.ResultCode & \"|\" & ctl.State\r\n"
      "If rc = 0 Then WScript.Echo ctl.Close() & \"|\" & ctl.State Else WScript.Echo \"closed|\" & ctl.State\r\n"
      "WScript.Echo ctl.Open(\"\") & \"|\" & ctl.OpenResult\r\n";
  const std::string path = folder.Path() + "control.vbs";
  std::ofstream(path, std::ios::binary) << script;
  ChildOutcome ran = RunChild(SystemProgram(L"cscript.exe") + L" //nologo \"" +
                                  std::wstring(path.begin(), path.end()) + L"\"", kChildTimeoutMs);
  ASSERT_TRUE(ran.finished) << ran.output;
  EXPECT_EQ(ran.exitCode, 0u) << ran.output;
  const std::vector<std::string> lines = OutputLines(ran.output);
  ASSERT_EQ(lines.size(), 4u) << ran.output;
  EXPECT_EQ(lines[0], "0|101|1");
  // The service object decides whether its OpenService succeeds; either way the control
  // reports it consistently: opened (0, OpenResult 0, closed again by Close) or closed
  // (104 with the service object's OpenResult, ResultCode 101 and State 1).
  const std::vector<std::string> opened = Split(lines[1], '|');
  ASSERT_EQ(opened.size(), 4u) << lines[1];
  if (opened[0] == "0") {
    EXPECT_EQ(opened[1], "0");
    EXPECT_EQ(lines[2], "0|1");
  } else {
    EXPECT_EQ(opened[0], "104");
    EXPECT_NE(opened[1], "0");
    EXPECT_EQ(opened[2] + "|" + opened[3], "101|1");
    EXPECT_EQ(lines[2], "closed|1");
  }
  EXPECT_EQ(lines[3], "109|302");
  // The service object was reached with the device name the logical name leads to.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char day[8];
  snprintf(day, sizeof day, "%02d", now.wDay);
  const std::string log = folder.Read(device.DeviceName() + "POS.log" + day);
  EXPECT_NE(log.find("DeviceName is " + device.DeviceName()), std::string::npos) << log;
}

void ExpectEventsAtACppHost() {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    testing::FakeServiceState state;
    testing::FakeServiceObjectClass fake(state);
    ASSERT_TRUE(fake.Registered());
    testing::TestDeviceEntry entry(fake.ProgId());

    CLSID classId{};
    ASSERT_EQ(CLSIDFromProgID(kPosPrinterControlProgId, &classId), S_OK);
    com::ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.OutVoid()), S_OK);
    testing::EventSink sink;
    ASSERT_TRUE(sink.Connect(control.Get(), DIID__DRZPOSPrinterEvents));
    testing::DispatchClient client(control.Get());
    ASSERT_EQ(client.CallLong(L"Open", testing::Args(Variant(entry.WideName()))), 0);
    long clear = 12;
    sink.errorResponse = &clear;
    long response = 11;
    EXPECT_EQ(com::InvokeByName(state.control.Get(), L"SOOutputComplete", testing::Args(Variant(3L))), S_OK);
    EXPECT_EQ(com::InvokeByName(state.control.Get(), L"SOError",
                                testing::Args(Variant(114L), Variant(201L), Variant(1L), Variant::Ref(&response))),
              S_OK);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"OutputCompleteEvent(3)", "ErrorEvent(114,201,1,&11)"}));
    EXPECT_EQ(response, 12);
    EXPECT_EQ(client.CallLong(L"Close"), 0);
    // The property page the control names comes from the registered library.
    com::ComPtr<IPropertyPage> page;
    EXPECT_EQ(CoCreateInstance(kPropertyPageClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                               page.OutVoid()),
              S_OK);
    sink.Disconnect();
    control.Reset();
    state.control.Reset();
  }
  CoUninitialize();
}

// Unregistering stops at a type library that is not registered and leaves the classes;
// once the module is registered again, unregistering removes everything.
void ExpectUnregisteringWithoutTypeLibrary() {
  const HMODULE module = LoadLibraryW(BesideProgram(L"RZPOSPrinterCO.dll").c_str());
  ASSERT_NE(module, nullptr);
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto unregister = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
  const auto reregister = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_TRUE(unregister != nullptr && reregister != nullptr);
  ASSERT_EQ(UnRegisterTypeLib(LIBID_RZPOSPrinterLib, 1, 0, 0, SYS_WIN64), S_OK);
  EXPECT_EQ(unregister(), SELFREG_E_TYPELIB);
  EXPECT_TRUE(ClassesText(kClassKey + L"\\InprocServer32").has_value());
  EXPECT_TRUE(ClassesText(std::wstring(kPosPrinterControlProgId) + L"\\CLSID").has_value());
  EXPECT_TRUE(ClassesText(kPageKey + L"\\InprocServer32").has_value());
  ASSERT_EQ(reregister(), S_OK);
  EXPECT_EQ(unregister(), S_OK);
  EXPECT_FALSE(ClassesText(kClassKey + L"\\InprocServer32").has_value());
  EXPECT_FALSE(ClassesText(std::wstring(kPosPrinterControlProgId) + L"\\CLSID").has_value());
  EXPECT_FALSE(ClassesText(kPageKey + L"\\InprocServer32").has_value());
  EXPECT_FALSE(ClassesText(kPageKey).has_value());
  FreeLibrary(module);
}

// One test case: its steps share the registration, which parallel test processes would undo.
TEST(ControlEndToEnd, RegistersServesScriptsAndHostsAndUnregisters) {
  RegisteredServers servers;
  ASSERT_TRUE(servers.Ok());
  {
    SCOPED_TRACE("registry keys");
    ExpectControlKeys();
  }
  {
    SCOPED_TRACE("VBScript");
    ExpectScriptOpensALogicalName();
  }
  {
    SCOPED_TRACE("C++ host");
    ExpectEventsAtACppHost();
  }
  SCOPED_TRACE("unregistering");
  ExpectUnregisteringWithoutTypeLibrary();
}

}  // namespace
}  // namespace rz::opos
