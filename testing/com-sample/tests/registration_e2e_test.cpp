// RZSampleServer.dll end to end: regsvr32 registers it, a VBScript run by cscript creates it
// by ProgID and calls it, regsvr32 /u removes it again.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sample_ids.h"
#include "beside_program.h"
#include "child_process.h"

namespace rz::sample {
namespace {

using rz::harness::BesideProgram;
using rz::harness::ChildOutcome;
using rz::harness::RunChild;
using rz::harness::SystemProgram;
constexpr wchar_t kServerFileName[] = L"RZSampleServer.dll";

constexpr DWORD kChildTimeoutMs = 60000;

const std::wstring kClassKey = std::wstring(L"CLSID\\") + kClassIdText;

// The default value (or `valueName`) of a key under HKEY_CLASSES_ROOT; nullopt when absent.
std::optional<std::wstring> ReadClassesText(const std::wstring& path, const wchar_t* valueName = nullptr) {
  wchar_t text[1024] = {};
  // One character is held back, so the zeroed buffer stays terminated. A value that does not fit
  // makes the call fail and is reported like an absent one.
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), valueName, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

// Any failure to open the key counts as absent, not just a missing key.
bool ClassesKeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Compares without regard to case but resolves nothing: a short name and the long name of the same
// file would differ.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The quotes keep a path with spaces in one piece. Callers pass /s because a message box would
// hold up the test.
ChildOutcome RunRegsvr32(const std::wstring& options, const std::wstring& dll) {
  return RunChild(SystemProgram(L"regsvr32.exe") + L" " + options + L" \"" + dll + L"\"", kChildTimeoutMs);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Removes the carriage return that getline leaves from a CR LF ending; empty lines are
    // dropped, so tests compare only lines with text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A script file in a folder of its own under %TEMP%, removed at the end.
class ScriptFile {
 public:
  ScriptFile(const std::string& name, const std::string& text) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::wstring(temp) + L"rz-com-e2e-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    // Widens character by character, which is right for ASCII names only.
    path_ = folder_ + L"\\" + std::wstring(name.begin(), name.end());
    // Binary mode keeps the script's line ends as written. The temporary stream closes at the end
    // of the statement, so the file is complete before cscript opens it.
    std::ofstream(path_.c_str(), std::ios::binary) << text;
  }
  ~ScriptFile() {
    // The file goes first, since RemoveDirectoryW removes only an empty folder.
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring folder_;
  std::wstring path_;
};

ChildOutcome RunScript(const std::string& text) {
  ScriptFile script("sample.vbs", text);
  return RunChild(SystemProgram(L"cscript.exe") + L" //nologo \"" + script.Path() + L"\"", kChildTimeoutMs);
}

// Removes the registration even when a step of the test fails half way.
struct UnregisterAtEnd {
  std::wstring dll;
  ~UnregisterAtEnd() { RunRegsvr32(L"/u /s", dll); }
};

// Literals and variables take different paths, as VBScript passes a variable by reference: Add(40,
// 2) prints 42 and Add(a, 2) with a = 41 prints 43. Swap turns 5 and "left" into 4 and "5", and n
// changes from Integer to Long.
constexpr char kCallingScript[] =
    "Set sample = CreateObject(\"RZ.Sample.1\")\r\n"
    "WScript.Echo sample.Add(40, 2)\r\n"
    "a = 41\r\n"
    "WScript.Echo sample.Add(a, 2)\r\n"
    "WScript.Echo sample.Echo(\"hello world\")\r\n"
    "n = 5\r\n"
    "t = \"left\"\r\n"
    "sample.Swap n, t\r\n"
    "WScript.Echo n & \"|\" & t & \"|\" & TypeName(n) & \"|\" & TypeName(t)\r\n";

// Resuming after the error lets the script print one line in either case instead of being aborted
// by a failed CreateObject.
constexpr char kCreatingScript[] =
    "On Error Resume Next\r\n"
    "Set sample = CreateObject(\"RZ.Sample.1\")\r\n"
    "If Err.Number = 0 Then WScript.Echo \"created\" Else WScript.Echo \"create failed \" & Err.Number\r\n";

TEST(SampleServerEndToEnd, RegistersRunsFromVbscriptAndUnregisters) {
  const std::wstring dll = BesideProgram(kServerFileName);
  ASSERT_NE(GetFileAttributesW(dll.c_str()), INVALID_FILE_ATTRIBUTES);
  // Set up before registering, so that every later failed assertion still unregisters. After a
  // full run it unregisters a second time, and that result is ignored.
  UnregisterAtEnd cleanup{dll};

  ChildOutcome registered = RunRegsvr32(L"/s", dll);
  ASSERT_TRUE(registered.started && registered.finished) << registered.output;
  ASSERT_EQ(registered.exitCode, 0u) << registered.output;

  EXPECT_EQ(ReadClassesText(kClassKey), L"RZ sample automation object");
  std::optional<std::wstring> server = ReadClassesText(kClassKey + L"\\InprocServer32");
  ASSERT_TRUE(server.has_value());
  EXPECT_TRUE(SamePath(*server, dll)) << std::string(server->begin(), server->end());
  EXPECT_EQ(ReadClassesText(kClassKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(ReadClassesText(kClassKey + L"\\ProgID"), kProgId);
  // The ProgID must lead back to the class id; CreateObject in the script starts from the name.
  EXPECT_EQ(ReadClassesText(std::wstring(kProgId) + L"\\CLSID"), kClassIdText);

  ChildOutcome called = RunScript(kCallingScript);
  ASSERT_TRUE(called.finished) << called.output;
  EXPECT_EQ(called.exitCode, 0u) << called.output;
  EXPECT_EQ(Lines(called.output), (std::vector<std::string>{"42", "43", "hello world", "4|5|Long|String"}));

  ChildOutcome unregistered = RunRegsvr32(L"/u /s", dll);
  ASSERT_TRUE(unregistered.finished) << unregistered.output;
  EXPECT_EQ(unregistered.exitCode, 0u) << unregistered.output;
  // Both branches must be gone, the one under the class id and the one under the ProgID.
  EXPECT_FALSE(ClassesKeyExists(kClassKey));
  EXPECT_FALSE(ClassesKeyExists(kProgId));

  ChildOutcome refused = RunScript(kCreatingScript);
  ASSERT_TRUE(refused.finished) << refused.output;
  std::vector<std::string> lines = Lines(refused.output);
  ASSERT_EQ(lines.size(), 1u) << refused.output;
  // rfind with position 0 tests for a prefix; the error number after it is left open.
  EXPECT_EQ(lines[0].rfind("create failed ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace rz::sample
