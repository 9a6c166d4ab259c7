// The monitor helper application as the language monitor runs it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "helper_instance.h"
#include "message_box_answers.h"
#include "test_lock.h"
#include "wait_until.h"
#include "window_search.h"

namespace {

using rz::harness::WaitUntil;
using rz::monitor::testing_support::HelperInstanceRuns;
using rz::monitor::testing_support::HelperWindow;
using rz::monitor::testing_support::NoHelperRuns;

constexpr wchar_t kKey[] = L"Software\\QRN\\tolvar";
constexpr wchar_t kParentKey[] = L"Software\\QRN";
// Stands for a missing value; the tests store only 0, 1 and 5, so it cannot be mistaken for one of
// them.
constexpr DWORD kNoValue = 0xFFFFFFFF;

// The path is quoted in case it has spaces, while the arguments are appended untouched, so their
// own quotes reach the helper.
std::wstring CommandLine(const std::wstring& arguments) {
  return L"\"" + std::wstring(ZENQOP_PATH) + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
}


DWORD SysStatus() {
  DWORD value = 0, size = sizeof value;
  // The type filter makes a value that is not a DWORD count as missing.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"SysStatus", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return kNoValue;
  }
  return value;
}

void SetSysStatus(DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"SysStatus", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

bool SuspendEventSet() {
  HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, L"Global\\ZENQLMMonitor_Event_Suspend");
  if (!event) return false;
  // A wait of 0 only looks: the event is manual-reset, so the test does not consume the signal. An
  // event that does not exist counts as not set.
  const bool set = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
  CloseHandle(event);
  return set;
}

// One helper process started as the language monitor starts it.
class Helper {
 public:
  explicit Helper(const std::wstring& arguments = L"\"/LM\"") {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it needs this modifiable copy.
    std::wstring line = CommandLine(arguments);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                       &startup, &process_)) {
      // Only the process handle is needed later, for waiting and for the exit code.
      CloseHandle(process_.hThread);
    } else {
      startError_ = GetLastError();
    }
  }
  // Closes the helper as a user would, through WM_CLOSE, so it releases its mutex on the way out.
  // After 10 seconds it is terminated, since a helper left running would hold up the next test's
  // SetUp.
  ~Helper() {
    if (!process_.hProcess) return;
    if (!Ended()) {
      if (HWND window = Window()) PostMessageW(window, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hProcess);
  }
  bool Started() const { return process_.hProcess != nullptr; }
  // The helper's own window, whatever other helpers of other tests run meanwhile.
  HWND Window() const {
    return rz::harness::FindProcessWindow(process_.dwProcessId, [](HWND window) {
      wchar_t title[16] = {};
      GetWindowTextW(window, title, 16);
      return std::wstring(title) == L"tolvar";
    });
  }
  // Its window once it has one; null (and why, as a test failure) when it has none in time.
  HWND StartedWindow() const {
    HWND window = nullptr;
    // Also stops waiting once the process has ended, so a helper that quit early is reported
    // without using up the time limit.
    if (Started()) WaitUntil([&] { return (window = Window()) != nullptr || Ended(); });
    if (window) return window;
    ADD_FAILURE() << (!Started() ? "the helper did not start (error " + std::to_string(startError_) + ")"
                      : Ended()  ? "the helper ended with " + std::to_string(ExitCode()) +
                                      " before it had a window" + OtherInstance()
                                 : std::string("the helper runs without a window"));
    return nullptr;
  }
  bool Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }
  // Why a helper that ended found another instance, as far as the test can see it.
  static std::string OtherInstance() {
    // A window is reported first because it identifies the process; the mutex alone only shows
    // that some instance exists.
    if (HWND window = HelperWindow()) {
      DWORD id = 0;
      GetWindowThreadProcessId(window, &id);
      return " (process " + std::to_string(id) + " has the helper window)";
    }
    return HelperInstanceRuns() ? " (another instance holds the instance mutex)" : "";
  }
  bool WaitEnded(DWORD limitMs = 20000) const { return WaitForSingleObject(process_.hProcess, limitMs) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
  DWORD startError_ = 0;
};

class HelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A helper still running would make the one under test end at once as a second instance.
    ASSERT_TRUE(WaitUntil(NoHelperRuns)) << "a helper of another test still runs" << Helper::OtherInstance();
    // Removes the whole parent key, so a SysStatus left by an earlier run cannot pass for one
    // written by this test's helper.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kParentKey);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kParentKey);
  }

  // As a member it is taken before SetUp and released after TearDown, which keeps the registry
  // clean-up under the lock too.
  rz::monitor::testing_support::StatusBlockTestLock lock_;
};

TEST_F(HelperTest, AnyOtherCommandLineEndsAtOnceHavingCreatedNothing) {
  // A helper that got past its argument check would write 0, so a 5 that survives shows it stopped
  // before that.
  SetSysStatus(5);
  // Each differs from the accepted text in one way: nothing at all, no quotes, something after it,
  // or lower case.
  for (const wchar_t* arguments : {L"", L"/LM", L"\"/LM\" x", L"\"/lm\""}) {
    const auto outcome = rz::harness::RunChild(CommandLine(arguments), 20000);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(HelperWindow(), nullptr);
    EXPECT_EQ(SysStatus(), 5u) << "arguments " << arguments;
  }
}

TEST_F(HelperTest, StartsHiddenWithSysStatusZeroAndASecondInstanceEnds) {
  // Starting from 1 proves that the 0 seen later was written by the helper.
  SetSysStatus(1);
  Helper first;
  ASSERT_TRUE(first.Started());
  HWND window = first.StartedWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"TOLVAR");
  EXPECT_NE(GetMenu(window), nullptr);
  // The window exists before Start() writes the value, so finding the window is not enough and the
  // 0 has to be waited for.
  EXPECT_TRUE(WaitUntil([] { return SysStatus() == 0; }));

  // The first helper holds the instance mutex, so this one must leave with code 0 and not disturb
  // the first.
  Helper second;
  ASSERT_TRUE(second.WaitEnded());
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_FALSE(first.Ended());

  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(first.WaitEnded());
}

TEST_F(HelperTest, SuspendAndResumeReachTheRegistryAndTheEvent) {
  Helper helper;
  HWND window = helper.StartedWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntil([] { return SysStatus() == 0; }));

  PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  // The helper sets the event before it writes the registry, so the two are waited for together.
  EXPECT_TRUE(WaitUntil([] { return SysStatus() == 1 && SuspendEventSet(); }));
  PostMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  SendMessageW(window, WM_NULL, 0, 0);
  EXPECT_EQ(SysStatus(), 1u) << "only PBT_APMRESUMESUSPEND clears the bit";
  PostMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  EXPECT_TRUE(WaitUntil([] { return SysStatus() == 0 && !SuspendEventSet(); }));
}

// The helper's start write fails too, but silently, because Start() ignores the result; only the
// power broadcast brings up the message box. The value stays pending in memory until the key can
// be made.
TEST_F(HelperTest, AFailedWriteIsShownAndWrittenAgainLater) {
  rz::harness::MessageBoxAnswers boxes;
  // Under a volatile key the helper's non-volatile key cannot be made: its writes fail.
  HKEY parent = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kParentKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &parent, nullptr),
            ERROR_SUCCESS);
  // Closing the handle does not remove the key; a volatile key stays until it is deleted or the
  // system restarts.
  RegCloseKey(parent);

  Helper helper;
  HWND window = helper.StartedWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.Lines().empty(); }));
  EXPECT_EQ(boxes.Lines(), std::vector<std::string>{"tolvar|dwStatus does not write to registory."});
  EXPECT_TRUE(SuspendEventSet()) << "the event is set anyway";
  EXPECT_EQ(SysStatus(), kNoValue);

  // With the volatile parent gone the helper can create its own key, and its next retry should
  // store the pending 1.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kParentKey);
  SendMessageW(window, WM_NULL, 0, 0);
  EXPECT_TRUE(WaitUntil([&] {
    // The message must be posted: a sent one is handled inside GetMessageW without making it
    // return, so the loop would not reach RetryPendingWrite. Posting on every try gives the helper
    // a fresh chance each time.
    PostMessageW(window, WM_NULL, 0, 0);
    return SysStatus() == 1;
  }));
}

}  // namespace
