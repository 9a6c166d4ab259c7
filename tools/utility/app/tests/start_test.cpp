/*
 * Checks two starts that do not reach a printer: one cancelled in the port dialog, and one stopped
 * by an incomplete LAN library. Neither needs a simulator, and the outcome is read from the
 * message boxes, the windows and the exit code.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "resource_ids.h"
#include "utility_run.h"
#include "wait_until.h"

namespace rz::utility {
namespace {

TEST(UtilityStartTest, CancelAtFirstStartAsksAndASecondCopyIsRefused) {
  UtilityRun run;
  run.Start();
  HWND port = run.WaitForPortDialog();
  ASSERT_TRUE(port);

  // A second copy reads its files, finds the first one running and ends.
  int second = -1;
  // Joined at once, so the second copy has ended and its exit code is stored before the checks.
  // The first copy stays in its port dialog on its own thread meanwhile.
  std::thread([&] { second = RunUtility(GetModuleHandleW(nullptr), SW_SHOW, run.Options()); }).join();
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(run.BoxSaid(L"The Thermal Printer Utility is already running."));

  run.ClearBoxes();
  // The answer must be queued before the click, because Click returns only after the box has been
  // answered.
  run.QueueAnswer(IDCANCEL);
  run.Click(port, IDC_PORT_CANCEL);
  EXPECT_TRUE(run.BoxSaid(L"Since it was not possible to verify the connection with the printer"));
  EXPECT_EQ(run.PortDialog(), port) << "Cancel answered with Cancel stays in the dialog";
  run.QueueAnswer(IDOK);
  run.Click(port, IDC_PORT_CANCEL);
  EXPECT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 10000));
  HWND setup = run.PageWith(IDC_SEND);
  EXPECT_FALSE(run.Enabled(setup, IDC_SEND)) << "no printer: Send needs the connected flag";
  EXPECT_TRUE(run.Enabled(setup, IDC_REVERT));

  // A later Cancel asks nothing.
  run.PostClick(run.PageWith(IDC_PORT_BUTTON), IDC_PORT_BUTTON);
  port = run.WaitForPortDialog();
  ASSERT_TRUE(port);
  run.ClearBoxes();
  run.Click(port, IDC_PORT_CANCEL);
  EXPECT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 10000));
  for (const std::wstring& box : run.Boxes()) ADD_FAILURE() << "box: " << std::string(box.begin(), box.end());
  EXPECT_EQ(run.Close(IDNO), 0);
}

TEST(UtilityStartTest, ALanLibraryWithoutAnExportStopsTheStart) {
  UtilityRun run(L"KwLink32Incomplete.dll");
  run.Start();
  // This run ends by itself, so Join is enough and no closing message is needed.
  EXPECT_EQ(run.Join(), 0);
  EXPECT_TRUE(run.BoxSaid(L"A file necessary for launching the utility is missing."));
  EXPECT_EQ(run.MainWindow(), nullptr);
}

}  // namespace
}  // namespace rz::utility
