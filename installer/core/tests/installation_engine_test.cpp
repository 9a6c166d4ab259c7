/*
 * Runs the installation engine against recording fakes of the system and the screens, without a
 * real timer or process. A test sets what the fakes report, starts a Windows driver or OPOS run,
 * calls Tick in place of the timer and compares the recorded calls. Between ticks it changes the
 * fake process list and files, playing the part of the setup programs.
 */
#include "installation_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "texts.h"

namespace rz::installer {
namespace {

// The system as the engine sees it, recorded.
class FakeSystem : public InstallerSystem {
 public:
  // Returns at once, so no test waits for a user.
  bool ShowBox(BoxKind kind, std::string_view text) override {
    boxes.push_back({kind, std::string(text)});
    return true;
  }
  void PromptReboot() override { ++rebootPrompts; }
  int CountPrinters() override { return printers; }
  std::vector<std::string> PortNames() override { return {}; }
  void WriteProfileText(std::string_view section, std::string_view key, std::string_view value) override {
    profile[std::string(section) + "|" + std::string(key)] = value;
  }
  std::string SystemFolder() override { return "C:\\windows\\system32\\"; }
  std::string WindowsFolder() override { return "C:\\windows\\"; }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  // Covers just the lower lead-byte range of code page 932, which is enough for the 0x81 used in
  // these tests.
  bool IsLeadByte(unsigned char byte) override { return byte >= 0x81 && byte <= 0x9F; }
  bool RunAndWait(const std::string& program, const std::string& commandLine) override {
    // Program and command line are joined by a bar, so one string comparison covers both.
    runs.push_back(program + "|" + commandLine);
    // A driver installation shows as a higher printer count, by default 1 becoming 2. With
    // printersAddedByRun at 0 the run returns true but installs nothing.
    printers += printersAddedByRun;
    return true;
  }
  bool Start(const std::string& program, const std::string& commandLine) override {
    started.push_back(program + "|" + commandLine);
    return true;
  }
  int ShellStart(const std::string& file) override {
    shellStarted.push_back(file);
    return shellResult;
  }
  bool ShellStartedEnded() override { return shellEnded; }
  int ShellOpen(const std::string&) override { return 42; }
  bool IsProcessRunning(std::string_view name) override { return running.count(std::string(name)) != 0; }
  int EndProcessesOf(const std::string& imagePath) override {
    ended.push_back(imagePath);
    return 1;
  }

  struct Box {
    BoxKind kind;
    std::string text;
    bool operator==(const Box&) const = default;
  };
  std::vector<Box> boxes;
  int rebootPrompts = 0;
  int printers = 1;
  int printersAddedByRun = 1;
  std::map<std::string, std::string> profile;
  std::set<std::string> files, running;
  std::vector<std::string> runs, started, shellStarted, ended;
  // 42 counts as started; a test sets 2 to play a program that could not be started.
  int shellResult = 42;
  bool shellEnded = false;
};

class FakeScreens : public EngineScreens {
 public:
  bool WindowsDriverChosen() override { return windows; }
  bool OposDriverChosen() override { return opos; }
  void UncheckWindowsDriver() override { windows = false; }
  void ResetOposChoice() override {
    opos = false;
    ++resets;
  }
  void ShowWaitBox() override { waitBox = true; }
  void CloseWaitBox() override { waitBox = false; }
  void ShowPrompt(int state) override { prompts.push_back(state); }
  void FinishPortSelection() override { ++finished; }

  bool windows = false, opos = false, waitBox = false;
  int resets = 0, finished = 0;
  std::vector<int> prompts;
};

class EngineTest : public ::testing::Test {
 protected:
  // Ticks until the sequencer stops (at most 50 ticks).
  void RunToEnd() {
    // The limit keeps a run that never stops from hanging the test; the assertion below then
    // reports it.
    for (int i = 0; i < 50 && engine.Sequencer().TimerRuns(); ++i) engine.Tick();
    ASSERT_FALSE(engine.Sequencer().TimerRuns());
  }

  FakeSystem system;
  FakeScreens screens;
  // Must stay below system and screens: members are constructed in declaration order, and this
  // constructor receives both.
  InstallationEngine engine{system, screens, "D:\\Media\\Pkg\\"};
};

const std::string kRundll32 = "C:\\windows\\system32\\Rundll32.exe";

TEST_F(EngineTest, WindowsDriverOnComWritesThePortLineAndOffersAReboot) {
  screens.windows = true;
  engine.StartWindowsDriver("COM3:", InterfaceKind::kSerial);
  RunToEnd();
  ASSERT_EQ(system.runs.size(), 1u);
  EXPECT_EQ(system.runs[0], kRundll32 + "|Rundll32.exe printui.dll,PrintUIEntry /if /z /b \"RZ240\"  /f "
                                        "\"D:\\Media\\Pkg\\Driver\\RZ240\\en\\RZ240.inf\" /r \"COM3:\"  /m \"RZ240\" ");
  // The key is the port name with its colon. Comparing the whole map also rules out any other
  // profile entry.
  EXPECT_EQ(system.profile, (std::map<std::string, std::string>{{"Ports|COM3:", "115200,n,8,1,p"}}));
  EXPECT_EQ(system.boxes,
            (std::vector<FakeSystem::Box>{{BoxKind::kCompletion, std::string(texts::kWindowsDriverSucceeded)}}));
  EXPECT_EQ(system.rebootPrompts, 1);
  // 5 and 6 are the prompts for changing the driver's setting and then the port's, so their order
  // matters.
  EXPECT_EQ(screens.prompts, (std::vector<int>{5, 6}));
  EXPECT_FALSE(screens.windows);
  EXPECT_EQ(screens.finished, 1);
  EXPECT_TRUE(system.shellStarted.empty());
}

TEST_F(EngineTest, WindowsDriverOnUsbWritesNoPortLine) {
  screens.windows = true;
  // The interface kind is what differs from a serial run: no port line is written, but the reboot
  // is still offered.
  engine.StartWindowsDriver("USB002", InterfaceKind::kUsb);
  RunToEnd();
  EXPECT_EQ(system.runs.size(), 1u);
  EXPECT_TRUE(system.profile.empty());
  EXPECT_EQ(system.rebootPrompts, 1);
}

TEST_F(EngineTest, UnchangedPrinterCountIsAFailureWithoutPortLine) {
  screens.windows = true;
  // RunAndWait still returns true, so the printer count staying at 1 must be what makes this a
  // failure.
  system.printersAddedByRun = 0;
  engine.StartWindowsDriver("COM3:", InterfaceKind::kSerial);
  RunToEnd();
  EXPECT_EQ(system.boxes, (std::vector<FakeSystem::Box>{{BoxKind::kError, std::string(texts::kInstallationFailed)}}));
  EXPECT_TRUE(system.profile.empty());
  EXPECT_EQ(system.rebootPrompts, 0);
  EXPECT_EQ(screens.finished, 1);
}

// The refusal comes before a process is run, yet the sequence still goes to its end and finishes
// the port selection once.
TEST_F(EngineTest, AtSignInTheFolderRefusesWithoutRunningOrFailing) {
  InstallationEngine atEngine{system, screens, "D:\\My@Data\\"};
  screens.windows = true;
  atEngine.StartWindowsDriver("COM3:", InterfaceKind::kSerial);
  // RunToEnd drives the fixture's own engine, so this one is ticked by hand. Without an OPOS
  // choice three ticks are enough, for states 0, 1 and 6; the later ones find the timer stopped.
  for (int i = 0; i < 10; ++i) atEngine.Tick();
  EXPECT_TRUE(system.runs.empty());
  EXPECT_EQ(system.boxes, (std::vector<FakeSystem::Box>{{BoxKind::kError, std::string(texts::kAtSignInFolder)}}));
  EXPECT_TRUE(system.profile.empty());
  EXPECT_EQ(screens.finished, 1);
}

TEST_F(EngineTest, TrailByteAtSignIsNoRefusal) {
  // 0x40 follows the lead byte 0x81 and is half of that character, so the installation must run.
  InstallationEngine kanjiEngine{system, screens, "D:\\\x81\x40\\"};
  screens.windows = true;
  kanjiEngine.StartWindowsDriver("USB001", InterfaceKind::kUsb);
  for (int i = 0; i < 10; ++i) kanjiEngine.Tick();
  EXPECT_EQ(system.runs.size(), 1u);
}

TEST_F(EngineTest, OposRunEndsSharedPortStartsSetupAndThenTheSetupTool) {
  screens.opos = true;
  engine.StartOpos();
  engine.Tick();  // 1
  EXPECT_TRUE(screens.waitBox);
  EXPECT_EQ(system.ended, (std::vector<std::string>{"C:\\OPOS\\RZ240\\RZSharedPort.exe"}));
  EXPECT_EQ(system.shellStarted, (std::vector<std::string>{"D:\\Media\\Pkg\\OPOS\\RZ240\\en\\Driver\\setup32.exe"}));
  // The start result is 42 and shellEnded is still false, so state 2 moves on only because this
  // process is seen.
  system.running.insert("setup32.exe");
  engine.Tick();  // 2
  engine.Tick();  // 3, still running
  EXPECT_EQ(engine.Sequencer().State(), 3);
  system.running.clear();
  system.shellEnded = true;
  // Must exist before the tick in state 4, which otherwise reports a failure instead of starting
  // the setup tool.
  system.files.insert("C:\\OPOS\\RZ240\\RZPOSPrinterSO.dll");
  engine.Tick();  // 3 -> 4
  engine.Tick();  // 4 -> 5
  EXPECT_EQ(system.started, (std::vector<std::string>{"C:\\OPOS\\RZ240\\RZPrinterSetup.exe|"
                                                      "\"C:\\OPOS\\RZ240\\RZPrinterSetup.exe\""}));
  EXPECT_FALSE(screens.waitBox);
  EXPECT_FALSE(screens.opos);
  // Without this entry the next tick would see no setup tool and go on to state 6.
  system.running.insert("RZPrinterSetup.exe");
  engine.Tick();
  EXPECT_EQ(engine.Sequencer().State(), 5);
  EXPECT_EQ(screens.finished, 0);
  system.running.clear();
  RunToEnd();
  EXPECT_EQ(screens.finished, 1);
  EXPECT_TRUE(system.boxes.empty());
}

TEST_F(EngineTest, OposSetupThatDoesNotStartReportsTheFailure) {
  screens.opos = true;
  // The failed start moves state 2 on, state 3 finds no setup program running, and state 4 finds
  // no file before or after, so it reports the failure.
  system.shellResult = 2;
  system.shellEnded = true;
  engine.StartOpos();
  RunToEnd();
  EXPECT_EQ(system.boxes, (std::vector<FakeSystem::Box>{{BoxKind::kError, std::string(texts::kInstallationFailed)}}));
  EXPECT_FALSE(screens.opos);
  EXPECT_TRUE(system.started.empty());
  EXPECT_FALSE(screens.waitBox);
  EXPECT_EQ(screens.finished, 1);
}

TEST_F(EngineTest, OposComponentsRemovedWarns) {
  screens.opos = true;
  // The first tick records the file as present. Removing it before that tick would lead to the
  // failure report instead of the uninstall warning.
  system.files.insert("C:\\OPOS\\RZ240\\RZPOSPrinterSO.dll");
  engine.StartOpos();
  engine.Tick();
  system.files.clear();  // the setup program removed them
  system.shellEnded = true;
  RunToEnd();
  EXPECT_EQ(system.boxes, (std::vector<FakeSystem::Box>{{BoxKind::kCheck, std::string(texts::kOposUninstalled)}}));
  EXPECT_EQ(screens.finished, 1);
}

// Equal counts of 1 mean a refusal when the first argument is false and a failure when it is true;
// a rise from 1 to 2 is a success.
TEST(JudgeDriverInstallTest, Outcomes) {
  EXPECT_EQ(JudgeDriverInstall(false, 1, 1), DriverInstallOutcome::kRefused);
  EXPECT_EQ(JudgeDriverInstall(true, 1, 1), DriverInstallOutcome::kFailed);
  EXPECT_EQ(JudgeDriverInstall(true, 1, 2), DriverInstallOutcome::kSucceeded);
}

}  // namespace
}  // namespace rz::installer
