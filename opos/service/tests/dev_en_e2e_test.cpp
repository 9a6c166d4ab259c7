// The DevEn semaphore across processes: while one process holds it (as an enabled device
// does), another process's enable of the same device waits 3 x ResetTimeout and answers 112.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beside_program.h"
#include "child_process.h"
#include "device_entry_key.h"

namespace rz::opos {
namespace {

constexpr DWORD kChildTimeoutMs = 60000;

std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : testing::SplitLines(text)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(DevEnAcrossProcesses, EnableInAnotherProcessTimesOutWhileDevEnIsHeld) {
  testing::DeviceEntryKey key("RZ240SER", {{"ResetTimeout", "1000"}});
  HANDLE devEn = CreateSemaphoreA(nullptr, 1, 1, (key.DeviceName() + "DevEn").c_str());
  ASSERT_NE(devEn, nullptr);
  ASSERT_EQ(WaitForSingleObject(devEn, 0), WAIT_OBJECT_0);

  const std::wstring device(key.DeviceName().begin(), key.DeviceName().end());
  const std::wstring probe = L"\"" + harness::BesideProgram(L"so_claim_probe.exe") + L"\" " + device + L" 0 enable";
  const ULONGLONG start = GetTickCount64();
  const harness::ChildOutcome blocked = harness::RunChild(probe, kChildTimeoutMs);
  const ULONGLONG elapsed = GetTickCount64() - start;
  ASSERT_TRUE(blocked.finished) << blocked.output;
  EXPECT_EQ(NonEmptyLines(blocked.output), (std::vector<std::string>{"0", "112"})) << "claimed, enable timed out";
  EXPECT_GE(elapsed, 3000u) << "it waited 3 x ResetTimeout";

  ReleaseSemaphore(devEn, 1, nullptr);
  CloseHandle(devEn);
}

}  // namespace
}  // namespace rz::opos
