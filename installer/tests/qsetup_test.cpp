// qsetup run from a medium tree as a person runs it: its windows driven through their controls,
// its boxes recorded, the sequencer's timer ticked by the test.
#include <gtest/gtest.h>

#include "process_list.h"
#include "qsetup_rig.h"
#include "resource.h"
#include "routed_printer.h"
#include "system_state.h"
#include "timers.h"
#include "wait_until.h"
#include "win32/text.h"

namespace rz::qsetup::testing {
namespace {

using harness::WaitUntil;

// Expected lines in the "caption|text" form of Boxes(). A line break is recorded as a backslash
// and an n, hence the doubled backslash in these literals. Tests compare whole lists, so a
// missing, extra or reordered box fails them.
const std::string kConnect = "Check|Connect and switch on the printer.";
const std::string kConnected = "Check|Confirm printer connected.";
const std::string kPower = "Check|Confirm printer has power and is switched on.";
const std::string kFailed = "Error|Installation failed.\\nLogon as the Administrator group and re-install.";
const std::string kSucceeded = "completion|Installation of Windows Driver Succeeded.";
const std::string kReboot = "Reboot|SetupPromptReboot";

bool Visible(HWND window) { return window != nullptr && IsWindowVisible(window); }

// Base of the tests here: it holds the program under test and the walks through its windows that
// several tests share. The printer and the OPOS folder are system-wide state, so they are cleared
// both before a test, in case an earlier run was cut short, and after it.
class QsetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeletePrinterNamed(L"RZ240");
    ClearOposFolder();
  }
  void TearDown() override {
    DeletePrinterNamed(L"RZ240");
    ClearOposFolder();
  }

  // From the start screen through the wizard's questions with that driver; the wizard.
  HWND ThroughWizard(int driver) {
    HWND start = qsetup.StartScreen();
    EXPECT_NE(start, nullptr);
    Click(start, IDC_INSTALL_DRIVER);
    // Looked up before its visibility is checked, because the lookup also matches hidden windows.
    // The same handle then serves for the rest of the test as the wizard is hidden and shown
    // again.
    HWND wizard = qsetup.WindowWith(IDC_NEXT);
    EXPECT_TRUE(Visible(wizard));
    EXPECT_FALSE(Visible(start));
    // Next stays disabled until a driver is chosen; the same button is checked again after the
    // click on the driver.
    EXPECT_FALSE(Enabled(wizard, IDC_NEXT));
    Click(wizard, driver);
    EXPECT_TRUE(Enabled(wizard, IDC_NEXT));
    // The questions are asked while this click is being handled. When it returns they have been
    // answered, and the wizard has either moved on or stayed, depending on the answer given to
    // Start.
    Click(wizard, IDC_NEXT);
    return wizard;
  }

  // The wait box's ten seconds, over at once.
  void WaitBoxOver(HWND wizard) {
    HWND wait = qsetup.WindowWith(IDC_WAIT_TEXT);
    ASSERT_TRUE(Visible(wait));
    EXPECT_FALSE(IsWindowEnabled(wait));
    EXPECT_FALSE(Visible(wizard));
    // Posts the wizard's own timer message, which ends the wait without the time passing. The
    // message goes to the wizard, not to the wait box, and is handled later, so the box's
    // disappearance has to be polled.
    PostMessageW(wizard, WM_TIMER, kWizardTimer, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Visible(wait); }));
  }

  // Through the wizard to the port selection.
  HWND PortSelection() {
    HWND wizard = ThroughWizard(IDC_WINDOWS_DRIVER);
    WaitBoxOver(wizard);
    HWND ports = qsetup.WindowWith(IDC_PORT_LIST);
    // The port selection appears some time after the wait box has gone, so it is polled as well.
    EXPECT_TRUE(WaitUntil([&] { return Visible(ports); }));
    return ports;
  }

  // Install on the port selection; the sequencer ticked until the wizard is back.
  void InstallAndWaitForWizard(HWND ports) {
    // Callers must have chosen an interface and have a port selected, or Install is still disabled
    // and the helper stops here.
    ASSERT_TRUE(Enabled(ports, IDC_INSTALL));
    Click(ports, IDC_INSTALL);
    HWND wizard = qsetup.WindowWith(IDC_NEXT);
    // The installation advances on sequencer ticks, so a plain wait would not do; the wizard's
    // return marks its end, whether it succeeded or failed.
    ASSERT_TRUE(qsetup.TickUntil([&] { return Visible(wizard); }));
    EXPECT_FALSE(Visible(ports));
    // The wizard returns with its earlier choice cleared, so Next is disabled again until a new
    // one is made.
    EXPECT_FALSE(Checked(wizard, IDC_WINDOWS_DRIVER));
    EXPECT_FALSE(Checked(wizard, IDC_OPOS_DRIVER));
    EXPECT_FALSE(Enabled(wizard, IDC_NEXT));
  }

  std::string PrintUiCommandFor(const Medium& medium, const char* port) {
    return "Rundll32.exe printui.dll,PrintUIEntry /if /z /b \"RZ240\"  /f \"" +
           win32::Utf16ToUtf8(medium.Package()) + "Driver\\RZ240\\en\\RZ240.inf\" /r \"" + port +
           "\"  /m \"RZ240\" \n";
  }

  // Declared before qsetup so that it is destroyed after it: the program has ended by the time the
  // test ports are removed.
  PortsForTest portsForTest;
  QsetupProcess qsetup;
};

TEST_F(QsetupTest, WindowsDriverOnCom3) {
  PrintUiStandIn printui;
  ASSERT_TRUE(printui.Placed());
  Medium medium(L"rz-medium-com");
  ASSERT_TRUE(qsetup.Start(medium.Program(), IDYES, L"printui=n"));
  HWND ports = PortSelection();
  EXPECT_EQ(TextOf(GetDlgItem(ports, IDC_PROMPT)), L"Select Type of \"Interface\".");
  EXPECT_FALSE(Enabled(ports, IDC_PARALLEL));
  Click(ports, IDC_SERIAL);
  const auto items = ListItems(ports, IDC_PORT_LIST);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"COM1:", L"COM2:", L"COM3:", L"COM4:"}));
  // Serial preselects the first port, index 0; the USB test expects the last one instead.
  EXPECT_EQ(ListSelection(ports, IDC_PORT_LIST), 0);
  ChooseListItem(ports, IDC_PORT_LIST, L"COM3:");
  EXPECT_EQ(TextOf(GetDlgItem(ports, IDC_PROMPT)),
            L"Confirm if Type of \"Interface\" and \"Port Number\" \r\n selected correctly , and click [Install] button.");
  InstallAndWaitForWizard(ports);

  // The record holds the one command and the "added" line after it, so a second call would fail
  // the comparison.
  EXPECT_EQ(printui.Record(), PrintUiCommandFor(medium, "COM3:") + "added\n");
  EXPECT_EQ(PrinterPort(L"RZ240"), L"COM3:");
  // For a serial port the installer also writes the line settings, next to adding the printer.
  EXPECT_EQ(PortsLine(L"COM3:"), L"115200,n,8,1,p");
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kPower, kSucceeded, kReboot}));
}

TEST_F(QsetupTest, WinesOwnPrintUiInstallsNothing) {
  Medium medium(L"rz-medium-wine");
  // Read before the program starts, so that the comparison at the end shows whether a failed
  // installation left the line alone. It works for a missing line too, since both sides are then
  // empty optionals.
  const auto before = PortsLine(L"COM3:");
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  HWND ports = PortSelection();
  Click(ports, IDC_SERIAL);
  ChooseListItem(ports, IDC_PORT_LIST, L"COM3:");
  InstallAndWaitForWizard(ports);
  EXPECT_EQ(PrinterPort(L"RZ240"), std::nullopt);
  EXPECT_EQ(PortsLine(L"COM3:"), before);
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kPower, kFailed}));
}

TEST_F(QsetupTest, UsbPreselectsTheLastPortAndWritesNoPortsLine) {
  PrintUiStandIn printui;
  ASSERT_TRUE(printui.Placed());
  Medium medium(L"rz-medium-usb");
  ASSERT_TRUE(qsetup.Start(medium.Program(), IDYES, L"printui=n"));
  HWND ports = PortSelection();
  Click(ports, IDC_USB);
  EXPECT_EQ(ListItems(ports, IDC_PORT_LIST), (std::vector<std::wstring>{L"USB001", L"USB002"}));
  // Two entries, so index 1 is the last. The test makes no choice of its own and Install takes the
  // preselected USB002.
  EXPECT_EQ(ListSelection(ports, IDC_PORT_LIST), 1);
  InstallAndWaitForWizard(ports);
  EXPECT_EQ(printui.Record(), PrintUiCommandFor(medium, "USB002") + "added\n");
  EXPECT_EQ(PrinterPort(L"RZ240"), L"USB002");
  // Accepts a missing line as well as an empty one, as both mean that no serial settings were
  // written.
  EXPECT_EQ(PortsLine(L"USB002").value_or(L""), L"");
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kPower, kSucceeded, kReboot}));
}

// More ports than 2048 bytes of the port list hold: all are offered.
TEST_F(QsetupTest, ManyPortsAreAllOffered) {
  // The fixture's two ports and 200 more make 202, named up to USB299, so the last index is 201.
  // With its terminator each name takes 7 wide characters or 14 bytes, 2828 bytes in all, which is
  // above the limit.
  portsForTest.AddUsbPorts(200);
  Medium medium(L"rz-medium-ports");
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  HWND ports = PortSelection();
  Click(ports, IDC_USB);
  const auto items = ListItems(ports, IDC_PORT_LIST);
  ASSERT_EQ(items.size(), 202u);
  EXPECT_EQ(items.back(), L"USB299");
  EXPECT_EQ(ListSelection(ports, IDC_PORT_LIST), 201);
  EXPECT_TRUE(Enabled(ports, IDC_INSTALL));
}

TEST_F(QsetupTest, AtSignInTheMediumFolderRefusesPrintUi) {
  PrintUiStandIn printui;
  ASSERT_TRUE(printui.Placed());
  Medium medium(L"rz@medium");
  ASSERT_TRUE(qsetup.Start(medium.Program(), IDYES, L"printui=n"));
  HWND ports = PortSelection();
  Click(ports, IDC_USB);
  InstallAndWaitForWizard(ports);
  EXPECT_EQ(printui.Record(), "");
  EXPECT_EQ(qsetup.Boxes(),
            (std::vector<std::string>{kConnect, kConnected, kPower,
                                      "Error|\"@\" is used in Folder Name. Change its name with removing "
                                      "\"@\",\\n\\nand execute qsetup_e.exe again."}));
}

TEST_F(QsetupTest, NoToAQuestionReturnsToTheWizardWithTheChoiceKept) {
  Medium medium(L"rz-medium-no");
  // IDNO answers every box of this run, so the questions stop at the first one that can be
  // refused.
  ASSERT_TRUE(qsetup.Start(medium.Program(), IDNO));
  HWND wizard = ThroughWizard(IDC_OPOS_DRIVER);
  EXPECT_TRUE(Visible(wizard));
  EXPECT_TRUE(Enabled(wizard, IDC_NEXT));
  EXPECT_TRUE(Checked(wizard, IDC_OPOS_DRIVER));
  EXPECT_FALSE(Visible(qsetup.WindowWith(IDC_WAIT_TEXT)));
  // The connect box appears a second time after the No, and the power question is not reached.
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kConnect}));
  // Going back drops the choice that the No had kept.
  Click(wizard, IDC_BACK);
  EXPECT_TRUE(Visible(qsetup.WindowWith(IDC_INSTALL_DRIVER)));
  EXPECT_FALSE(Checked(wizard, IDC_OPOS_DRIVER));
}

// RZSharedPort stand-ins: two from the OPOS folder (two sharing ids), one from elsewhere.
class SharedPorts {
 public:
  SharedPorts() {
    // The first 8 characters of "C:\OPOS\RZ240\" are "C:\OPOS\". This parent has to be made first,
    // as CreateDirectoryW does not create missing levels.
    CreateDirectoryW(OposFolder().substr(0, 8).c_str(), nullptr);
    CreateDirectoryW(OposFolder().c_str(), nullptr);
    const std::wstring inOpos = OposFolder() + L"RZSharedPort.exe";
    CopyFileW(SHARED_PORT_PATH, inOpos.c_str(), FALSE);
    opos_[0] = Start(inOpos, L"COM1");
    opos_[1] = Start(inOpos, L"USB001");
    // Same program from another folder: it shows that the installer picks processes by full path,
    // not by file name alone.
    other_ = Start(SHARED_PORT_PATH, L"COM2");
  }
  ~SharedPorts() {
    for (HANDLE process : {opos_[0], opos_[1], other_}) {
      if (process == nullptr) continue;
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
  bool Started() const { return opos_[0] && opos_[1] && other_; }
  // Waits up to 5 seconds for each, since the processes may still be closing when the test asks.
  bool OposOnesEnded() const {
    return WaitForSingleObject(opos_[0], 5000) == WAIT_OBJECT_0 && WaitForSingleObject(opos_[1], 5000) == WAIT_OBJECT_0;
  }
  // A zero wait only looks at the state: a timeout means that the process has not ended.
  bool OtherRuns() const { return WaitForSingleObject(other_, 0) == WAIT_TIMEOUT; }

 private:
  static HANDLE Start(const std::wstring& program, const wchar_t* id) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program + L"\" " + id;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      return nullptr;
    }
    CloseHandle(process.hThread);
    WaitForInputIdle(process.hProcess, 10000);
    return process.hProcess;
  }
  HANDLE opos_[2] = {};
  HANDLE other_ = nullptr;
};

TEST_F(QsetupTest, OposInstallEndsTheOposSharedPortsAndWaitsForTheSetupTool) {
  SharedPorts sharedPorts;
  ASSERT_TRUE(sharedPorts.Started());
  // Device entries the medium's OPOS setup program leaves, for the setup tool to list.
  rz::testing::SeededEntries entries;
  entries.Seed("RZ240SER");
  entries.Seed("RZ240USB");
  Medium medium(L"rz-medium-opos");
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  HWND wizard = ThroughWizard(IDC_OPOS_DRIVER);
  WaitBoxOver(wizard);
  const std::string setupTool = win32::Utf16ToUtf8(OposFolder() + L"RZPrinterSetup.exe");
  // The tool's process marks the end of the steps before it, so the shared ports and the setup log
  // can be checked from here on.
  ASSERT_TRUE(qsetup.TickUntil([&] { return !ProcessIdsOf(setupTool).empty(); }));
  EXPECT_TRUE(sharedPorts.OposOnesEnded());
  EXPECT_TRUE(sharedPorts.OtherRuns());
  EXPECT_EQ(medium.SetupLog(), "install\n");
  // The installer closes the wait box right after it has started the setup tool.
  EXPECT_TRUE(WaitUntil([&] { return !Visible(qsetup.WindowWith(IDC_WAIT_TEXT)); }));

  // The setup tool's printer selection, two interfaces to choose from.
  SetupToolProcess tool;
  EXPECT_EQ(tool.WaitForDialog(), L"POS Printer Select");
  // The wizard comes back only once the setup tool has ended.
  for (int i = 0; i < 5; ++i) {
    qsetup.Tick();
    Sleep(50);
  }
  EXPECT_FALSE(Visible(wizard));
  ASSERT_TRUE(tool.CancelUntilEnded());
  ASSERT_TRUE(qsetup.TickUntil([&] { return Visible(wizard); }));
  EXPECT_FALSE(Checked(wizard, IDC_OPOS_DRIVER));
  // No closing box on this path: the list ends with the three questions, unlike the endings tested
  // below.
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kPower}));
}

struct OposEnding {
  const char* name;
  const char* mode;
  bool installedBefore;
  std::string box;
};

// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const OposEnding& c, std::ostream* out) { *out << c.name; }

class OposEndingTest : public QsetupTest, public ::testing::WithParamInterface<OposEnding> {};

TEST_P(OposEndingTest, NothingInstalledIsReportedAndTheWizardReturns) {
  const OposEnding& c = GetParam();
  Medium medium(L"rz-medium-ending");
  medium.SetSetupMode(c.mode);
  // Gives the remove case something that is already installed. The folder levels are made one by
  // one, because the fixture's SetUp has just deleted the OPOS folder.
  if (c.installedBefore) {
    CreateDirectoryW(OposFolder().substr(0, 8).c_str(), nullptr);
    CreateDirectoryW(OposFolder().c_str(), nullptr);
    CopyFileW(SERVICE_OBJECT_PATH, (OposFolder() + L"RZPOSPrinterSO.dll").c_str(), FALSE);
  }
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  HWND wizard = ThroughWizard(IDC_OPOS_DRIVER);
  WaitBoxOver(wizard);
  ASSERT_TRUE(qsetup.TickUntil([&] { return Visible(wizard); }));
  EXPECT_FALSE(Visible(qsetup.WindowWith(IDC_WAIT_TEXT)));
  // The log holds the mode once, so the setup program was started exactly one time.
  EXPECT_EQ(medium.SetupLog(), std::string(c.mode) + "\n");
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{kConnect, kConnected, kPower, c.box}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OposEndingTest,
    ::testing::Values(OposEnding{"removed", "remove", true, "Check|OPOS DRIVER was uninstalled."},
                      OposEnding{"ends_at_once", "end", false, kFailed}));

TEST_F(QsetupTest, SecondInstanceEndsSilently) {
  Medium medium(L"rz-medium-twice");
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  ASSERT_NE(qsetup.StartScreen(), nullptr);
  // A rig of its own, so its boxes and exit code are kept apart from those of the first instance.
  QsetupProcess second;
  ASSERT_TRUE(second.Start(medium.Program()));
  ASSERT_TRUE(second.WaitForEnd(20000));
  // Only meaningful after the wait above; a running process would report STILL_ACTIVE.
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_TRUE(second.Boxes().empty());
  EXPECT_TRUE(Visible(qsetup.WindowWith(IDC_INSTALL_DRIVER)));
}

TEST_F(QsetupTest, MissingGuideGivesItsBoxAndExitEnds) {
  // Built without the guide, which is the default of withGuide.
  Medium medium(L"rz-medium-guide");
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  HWND start = qsetup.StartScreen();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(TextOf(start), L"Thermal Printer Setup");
  EXPECT_EQ(TextOf(GetDlgItem(start, IDC_START_TITLE)), L"Thermal Printer\nSetup");
  Click(start, IDC_READ_GUIDE);
  // Can be compared at once, because the click returns after the box has been answered.
  EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{"Error|\"RZ240_InstallGuide2_en.pdf\"cannot be opened."}));
  EXPECT_TRUE(Visible(start));
  Click(start, IDC_EXIT);
  EXPECT_TRUE(qsetup.WaitForEnd(20000));
}

// The length counts the whole package path, temporary folder and closing backslash included.
struct FolderLength {
  std::size_t packageLength;
  bool refused;
};

class FolderLengthTest : public QsetupTest, public ::testing::WithParamInterface<FolderLength> {};

TEST_P(FolderLengthTest, PackageFolderOf102CharactersIsRefused) {
  wchar_t temp[MAX_PATH] = {};
  const std::size_t tempLength = GetTempPathW(MAX_PATH, temp);
  // Fills up the root name to reach the wanted length. With an 8 character temporary path and 101
  // wanted, 101 - 8 - 5 leaves 88: "rz-" and 85 times "m". The temporary path must leave room for
  // at least those 3 characters, or the subtraction wraps around.
  const std::size_t rootLength = GetParam().packageLength - tempLength - std::wstring(L"\\Pkg\\").size();
  Medium medium(L"rz-" + std::wstring(rootLength - 3, L'm'));
  ASSERT_EQ(medium.Package().size(), GetParam().packageLength);
  ASSERT_TRUE(qsetup.Start(medium.Program()));
  // A refused program shows its box and ends by itself; an accepted one reaches the start screen
  // without any box.
  if (GetParam().refused) {
    ASSERT_TRUE(qsetup.WaitForEnd(20000));
    EXPECT_EQ(qsetup.Boxes(), (std::vector<std::string>{
                                  "Error|Folder Path to Installer is too long, and qsetup_j.exe cannot be executed.\\n"
                                  "Move this installer to another folder whose path is within 100 characters."}));
  } else {
    EXPECT_NE(qsetup.StartScreen(), nullptr);
    EXPECT_TRUE(qsetup.Boxes().empty());
  }
}

// The two sides of the limit: 101 characters still start, 102 are refused.
INSTANTIATE_TEST_SUITE_P(Lengths, FolderLengthTest,
                         ::testing::Values(FolderLength{101, false}, FolderLength{102, true}));

}  // namespace
}  // namespace rz::qsetup::testing
