// RZPOSPrinterSO.dll end to end: regsvr32 registers it, a VBScript run by cscript creates it
// by its ProgID and calls it by name, the log shows the method entries and results, and
// regsvr32 /u removes the registration.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "beside_program.h"
#include "child_process.h"
#include "com/dispatch_call.h"
#include "device_entry_key.h"
#include "opos/service/so_ids.h"
#include "so_dll.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using rz::harness::ChildOutcome;
using rz::harness::RunChild;
using rz::harness::SystemProgram;
using testing::DeviceEntryKey;
using testing::SplitLines;
using testing::TempFolder;
using testing::WithoutTimestamp;

// Milliseconds, so each child process gets one minute.
constexpr DWORD kChildTimeoutMs = 60000;
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kPosPrinterSoClassIdText;

// Reads a string value below HKEY_CLASSES_ROOT; a null valueName means the key's default value. A
// missing key, a value of another type or a text too long for the buffer gives nullopt.
std::optional<std::wstring> ClassesText(const std::wstring& path, const wchar_t* valueName = nullptr) {
  wchar_t text[1024] = {};
  // One character less than the zeroed buffer is offered, so the last element stays a terminator.
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), valueName, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

bool ClassesKeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Registers or, with /u, unregisters the library beside the test program. The path is quoted so
// that a folder name with spaces stays one argument.
ChildOutcome Regsvr32(const std::wstring& options) {
  return RunChild(SystemProgram(L"regsvr32.exe") + L" " + options + L" \"" + testing::ServiceObjectDll::Path() + L"\"",
                  kChildTimeoutMs);
}

// Declared first in the test, so the registration is removed even when an ASSERT returns early.
// After a full run it unregisters a second time, and that outcome is ignored.
struct UnregisterAtEnd {
  ~UnregisterAtEnd() { Regsvr32(L"/u /s"); }
};

ChildOutcome RunScript(const TempFolder& folder, const std::string& text) {
  const std::string path = folder.Path() + "pos.vbs";
  // Binary mode keeps the script's \r\n from being written as \r\r\n. The temporary stream is
  // closed at the end of this statement, so the text is on disk before cscript opens it.
  std::ofstream(path, std::ios::binary) << text;
  return RunChild(SystemProgram(L"cscript.exe") + L" //nologo \"" + std::wstring(path.begin(), path.end()) + L"\"",
                  kChildTimeoutMs);
}

// Blank lines would disturb the exact list comparisons below; order and duplicates are kept.
std::vector<std::string> NonEmpty(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (!line.empty()) kept.push_back(line);
  }
  return kept;
}

// The name ends in the two-digit day of the local date: on the 7th it is the device name followed
// by POS.log07. The POS part has to match the LogFileName value the test writes into the device
// entry.
std::string TodaysLogName(const DeviceEntryKey& key) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char day[8];
  snprintf(day, sizeof day, "%02d", now.wDay);
  return key.DeviceName() + "POS.log" + day;
}

TEST(ServiceObjectEndToEnd, RegistersAnswersAScriptLogsAndUnregisters) {
  UnregisterAtEnd cleanup;
  ChildOutcome registered = Regsvr32(L"/s");
  ASSERT_TRUE(registered.finished) << registered.output;
  ASSERT_EQ(registered.exitCode, 0u) << registered.output;
  // The two class entries must point at each other: the ProgID leads to the class id, and the
  // class id leads back to the ProgID.
  EXPECT_EQ(ClassesText(std::wstring(kPosPrinterSoProgId) + L"\\CLSID"), kPosPrinterSoClassIdText);
  EXPECT_EQ(ClassesText(kClassKey + L"\\ProgID"), kPosPrinterSoProgId);
  const auto server = ClassesText(kClassKey + L"\\InprocServer32");
  ASSERT_TRUE(server.has_value());
  // Compared without regard to case, since the registered path may be spelled in different case
  // and still name the same file.
  EXPECT_EQ(CompareStringOrdinal(server->c_str(), -1, testing::ServiceObjectDll::Path().c_str(), -1, TRUE),
            CSTR_EQUAL);

  TempFolder folder("rz_so_e2e");
  DeviceEntryKey key("RZ240USB", {{"LogFolder", folder.Path()}, {"LogFileName", "POS"}, {"LogLevel", "0"}});
  // The script passes the same text once as a literal and once in the variable b, because VBScript
  // hands a variable over by reference and the object has to accept both forms. Echoing d and s
  // after DirectIO shows that the failing call leaves the caller's variables at 5 and text.
  const std::string script =
      "Set so = CreateObject(\"OPOS.POSPRINTER.SO.PX.RZ.1\")\r\n"
      "WScript.Echo so.PrintNormal(2, \"before open\")\r\n"
      "b = \"BM\"\r\n"
      "WScript.Echo so.ResetStatistics(\"\") & \"|\" & so.ResetStatistics(b)\r\n"
      "WScript.Echo so.PrintMemoryBitmap(2, \"BM\", 99, -11, -2) & \"|\" & so.PrintMemoryBitmap(2, b, 99, -11, -2)\r\n"
      "WScript.Echo so.OpenService(\"POSPrinter\", \"" + key.DeviceName() + "\", Nothing)\r\n"
      "WScript.Echo so.GetOpenResult()\r\n"
      "WScript.Echo so.PrintNormal(2, \"after open\")\r\n"
      "d = 5\r\n"
      "s = \"text\"\r\n"
      "WScript.Echo so.DirectIO(1, d, s) & \"|\" & d & \"|\" & s\r\n";
  ChildOutcome ran = RunScript(folder, script);
  ASSERT_TRUE(ran.finished) << ran.output;
  EXPECT_EQ(ran.exitCode, 0u) << ran.output;
  // Calls answer 103 while the device is not open. OpenService without a control object fails with
  // 104 and leaves 305 as the open result, so the later PrintNormal and DirectIO still answer 103.
  EXPECT_EQ(NonEmpty(SplitLines(ran.output)), (std::vector<std::string>{"103", "103|103", "103|103", "104", "305", "103", "103|5|text"}));

  std::vector<std::string> log;
  for (const std::string& line : NonEmpty(SplitLines(folder.Read(TodaysLogName(key))))) {
    // Timestamps differ from run to run, so they are removed before the comparison.
    log.push_back(WithoutTimestamp(line));
  }
  // The list starts at OpenService: the calls made before it leave no lines, and neither does
  // GetOpenResult. The failed open is itself logged, and so are the calls that follow it.
  const std::vector<std::string> expected = {
      "Inf:Default:Enter   : CPOSPrinter::OpenService",
      "Inf:Default:Enter   :   Param :   DeviceName is " + key.DeviceName(),
      "Err:Default:Error   :   ResultCode is 104",
      "Err:Default:Error   : CPOSPrinter::OpenService",
      "Inf:Default:Enter   : CPOSPrinter::PrintNormal",
      "Inf:Default:Enter   :   Param:   Station is 2, Data is after open",
      "Err:Default:Error   :   ResultCode is 103",
      "Err:Default:Error   : CPOSPrinter::PrintNormal",
      "Inf:Default:Enter   : CPOSPrinter::DirectIO",
      "Inf:Default:Enter   :   Param:   Command is 1, pData is 5, pString is text",
      "Err:Default:Error   :   ResultCode is 103",
      "Err:Default:Error   : CPOSPrinter::DirectIO",
  };
  EXPECT_EQ(log, expected);

  ChildOutcome unregistered = Regsvr32(L"/u /s");
  ASSERT_TRUE(unregistered.finished) << unregistered.output;
  EXPECT_EQ(unregistered.exitCode, 0u) << unregistered.output;
  // Both registry roots have to go, the class id's key and the ProgID's key.
  EXPECT_FALSE(ClassesKeyExists(kClassKey));
  EXPECT_FALSE(ClassesKeyExists(kPosPrinterSoProgId));
}

// The claim semaphore works across processes: while this process holds the claim, the
// probe's Claim with a short time-out answers 112; once released, it answers 0.
TEST(ServiceObjectEndToEnd, ClaimExcludesAnotherProcessUntilReleased) {
  // S_OK rather than S_FALSE also shows that COM was not yet initialised on this thread, so the
  // single CoUninitialize at the end closes it.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  DeviceEntryKey key("RZ240SER", {});
  {
    // The inner block makes the library unload before CoUninitialize and before the device entry
    // is removed. Declared ahead of the object, the library also outlives it when an ASSERT leaves
    // early.
    testing::ServiceObjectDll dll;
    com::ComPtr<IDispatch> object = dll.Create();
    ASSERT_TRUE(object);
    auto* control = new testing::TestControlObject;
    // Invokes a method by name and returns its long result, or -1 for a result of another type,
    // which matches no answer expected below. A failed invocation is recorded but does not stop
    // the test.
    auto call = [&](const wchar_t* name, std::vector<com::Variant> args) {
      com::Variant result;
      EXPECT_EQ(com::InvokeByName(object.Get(), name, args, &result), S_OK);
      return result.Type() == VT_I4 ? V_I4(&result.Raw()) : -1;
    };
    std::vector<com::Variant> open;
    open.emplace_back(std::wstring_view(L"POSPrinter"));
    open.emplace_back(std::wstring(key.DeviceName().begin(), key.DeviceName().end()));
    open.emplace_back(static_cast<IDispatch*>(control));
    ASSERT_EQ(call(L"OpenService", std::move(open)), 0);
    std::vector<com::Variant> claim;
    claim.emplace_back(0L);
    ASSERT_EQ(call(L"Claim", std::move(claim)), 0);

    // The same command line runs twice, so the only thing that changes between the two answers is
    // whether this process holds the claim.
    const std::wstring probe = L"\"" + rz::harness::BesideProgram(L"so_claim_probe.exe") + L"\" " +
                               std::wstring(key.DeviceName().begin(), key.DeviceName().end()) + L" 200";
    ChildOutcome held = RunChild(probe, kChildTimeoutMs);
    ASSERT_TRUE(held.finished) << held.output;
    EXPECT_EQ(NonEmpty(SplitLines(held.output)), std::vector<std::string>{"112"});

    EXPECT_EQ(call(L"Release", {}), 0);
    ChildOutcome released = RunChild(probe, kChildTimeoutMs);
    ASSERT_TRUE(released.finished) << released.output;
    EXPECT_EQ(NonEmpty(SplitLines(released.output)), std::vector<std::string>{"0"});
    EXPECT_EQ(call(L"Close", {}), 0);
    // The object has to let go of the control and of the library's code before the control's last
    // Release here and the unload at the end of the block.
    object.Reset();
    control->Release();
  }
  CoUninitialize();
}

}  // namespace
}  // namespace rz::opos
