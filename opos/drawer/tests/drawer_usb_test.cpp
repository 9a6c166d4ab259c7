// Drawers of a USB printer and of a parallel printer against the printer simulator: the USB
// drawer's settings exchange with its printer at enable, its port watch, and the parallel
// drawer's ready test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer_fixture.h"
#include "opos/link/user_record_paths.h"
#include "pump.h"
#include "usb_simulator_test.h"
#include "win32/registry.h"

namespace rz::opos::testing {
namespace {

// Runs a drawer service object against a simulated USB printer. A test normally calls
// PrinterEntry, then OpenUsbDrawer, then EnableDrawer; the exchange with the printer depends on
// what PrinterEntry recorded for the user.
class DrawerUsbTest : public UsbSimulatorTest<DrawerOnSimulatorTest> {
 protected:
  void SetUp() override {
    UsbSimulatorTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the routing would go on with a simulator that did not come up.
    if (HasFatalFailure()) return;
    seam_ = RouteUsbPrinter(seamKey_);
  }
  void TearDown() override {
    // The service objects were given a raw pointer to the seam and work with the entries and the
    // simulator, so they go first, before the base class takes its parts down.
    drawer.reset();
    printer.reset();
    // The key stays null in a test that fails before it calls PrinterEntry, and then there is no
    // path to build.
    if (key != nullptr) win32::DeleteKeyTree(HKEY_CURRENT_USER, DrawerKeyPath(key->KeyPath(), 2));
    UsbSimulatorTest::TearDown();
  }

  // The paired printer's entry, and what this user recorded of it (nothing when `port` is empty).
  void PrinterEntry(const std::string& port, const std::string& serialNumber, const std::string& resetTimeout = "10000") {
    key = std::make_unique<DeviceEntryKey>(
        "RZ240USB", std::vector<std::pair<std::string, std::string>>{{"Port", "USB"},
                                                                     {"ID", id_},
                                                                     {"ResetTimeout", resetTimeout},
                                                                     {"SendTimeout", "10000"},
                                                                     {"LogFolder", logFolder.Path()},
                                                                     {"LogFileName", "SO"},
                                                                     {"LogLevel", "0"}});
    // Leaving here keeps the machine entry but writes no user record, as for a printer this user
    // has not used yet.
    if (port.empty()) return;
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, key->KeyPath(), "Port", port));
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, key->KeyPath(), "PrinterSerialNo", serialNumber));
  }
  void OpenUsbDrawer() {
    drawerKey = std::make_unique<DrawerEntryKey>(
        "RZ240USB", std::vector<std::pair<std::string, std::string>>{{"Port", "USB"}, {"ID", id_}, {"CapStatus", "F"}});
    drawer = std::make_unique<CCashDrawer>(seam_.get());
    ASSERT_EQ(drawer->OpenService("CashDrawer", drawerKey->DeviceName(), drawerControl), OPOS_SUCCESS);
    ASSERT_EQ(drawer->Claim(1000), OPOS_SUCCESS);
  }
  // A missing value reads as "(none)", so a failed comparison shows that it was absent and not
  // merely empty.
  std::string UserValue(const std::string& keyPath, const char* name) const {
    return win32::ReadStringValue(HKEY_CURRENT_USER, keyPath, name).value_or("(none)");
  }
  // The pulse reaches the simulator some time after OpenDrawer returns, so the last command is
  // polled until it starts with "ESC p" or kWaitMs has passed. rfind with position 0 is a prefix
  // test.
  bool PulseArrives() {
    return harness::PumpUntil([&] { return sim.Query("last-command").rfind("ESC p", 0) == 0; }, kWaitMs);
  }
};

TEST_F(DrawerUsbTest, AnotherPrinterGetsTheSettingsAndIsRecordedForThePrinterAndItsDrawers) {
  // The recorded serial number differs from the simulator's own, which makes the connected printer
  // a new one and sets off the full exchange.
  PrinterEntry(sim.PortName(), "ZZ999999");
  OpenUsbDrawer();
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  const std::vector<std::string> lines = RecordedLines();
  // Each search starts at the index the previous one found, which turns a row of lookups into a
  // check of the order.
  const std::size_t readVari = FindLine(lines, "GS e READVARI");
  const std::size_t onLine = FindLine(lines, "DLE EOT", readVari);
  const std::size_t reset3 = FindLine(lines, "RESET3", onLine);
  const std::size_t block = FindLine(lines, "GS ( E fn=1", reset3);
  EXPECT_NE(block, std::string::npos) << "READVARI, DLE EOT 1, RESET3, the settings, in order:\n" << RecordedCommands();
  EXPECT_NE(FindLine(lines, "GS ( E fn=2", block), std::string::npos) << RecordedCommands();
  // One enable must update three user records: the printer's own and one for each of its two
  // drawers, whichever drawer was opened.
  for (const std::string& path : {key->KeyPath(), DrawerKeyPath(key->KeyPath(), 1), DrawerKeyPath(key->KeyPath(), 2)}) {
    EXPECT_EQ(UserValue(path, "Port"), sim.PortName()) << path;
  }
  EXPECT_EQ(UserValue(key->KeyPath(), "PrinterSerialNo"), SerialNumber());

  // With the exchange cleared from the simulator's record, the pulse that is awaited next can come
  // from OpenDrawer alone.
  ASSERT_EQ(sim.Control("clear"), "OK");
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_TRUE(PulseArrives()) << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
}

TEST_F(DrawerUsbTest, ThePrinterOfTheRecordIsOnlyAskedForItsSerialNumber) {
  PrinterEntry(sim.PortName(), SerialNumber());
  OpenUsbDrawer();
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  // A matching serial number skips the settings, whose traffic would raise this count above 10.
  EXPECT_EQ(sim.Query("received"), "10") << RecordedCommands();
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_TRUE(PulseArrives()) << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
}

TEST_F(DrawerUsbTest, BesideTheEnabledPrinterTheDrawerTakesItsPortAndSendsNothing) {
  PrinterEntry(sim.PortName(), SerialNumber());
  printer = std::make_unique<CPOSPrinter>();
  // The printer gets the same seam as the drawer, and gets it before it is opened, so that both
  // reach the simulator by one route and can share its port.
  dynamic_cast<PrinterDeviceLink&>(printer->Link()).Comm().SetPortSeam(seam_.get());
  ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
  ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  OpenUsbDrawer();
  // The printer's own enable has already sent commands; clearing them here means that the search
  // for READVARI sees what the drawer's enable adds.
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  EXPECT_EQ(FindLine(RecordedLines(), "GS e READVARI"), std::string::npos) << RecordedCommands();
  EXPECT_EQ(UsersOf(sim.PortName()), 2) << "one port for both service objects";
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_TRUE(PulseArrives()) << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(DrawerUsbTest, EnableFailuresOfTheExchange) {
  // The drawer is opened once and stays open for all three failures. The printer entry is written
  // only after the first one, so each enable has to look the entry up afresh.
  OpenUsbDrawer();
  EXPECT_EQ(EnableDrawer(1), OPOS_E_NOEXIST) << "no printer entry";

  // A ResetTimeout of 100 keeps the wait for the lock short: 3 x 100 is 300 ms, against 30 seconds
  // with the helper's default of 10000.
  PrinterEntry(sim.PortName(), SerialNumber(), "100");
  CDeviceExchangeLocks printerSide;
  ASSERT_TRUE(printerSide.LockExchSemaphore(key->DeviceName(), 0));
  EXPECT_EQ(EnableDrawer(1), OPOS_E_TIMEOUT) << "the printer's exchange lock held beyond 3 x ResetTimeout";
  // The lock is given back so that the next enable gets past it and fails for the missing printer
  // instead of timing out again.
  printerSide.UnlockExchSemaphore();

  ASSERT_EQ(sim.Control("usb unplugged"), "OK");
  EXPECT_EQ(EnableDrawer(1), OPOS_E_NOHARDWARE) << "no printer of the model";
  EXPECT_EQ(drawer->GetPropertyNumber(3), 0);
  // None of the three failed enables may have sent a byte to the printer.
  EXPECT_EQ(sim.Query("received"), "0");
}

TEST_F(DrawerUsbTest, UnpluggedThePortIsGivenUpAndPluggedInAgainItIsReopened) {
  PrinterEntry(sim.PortName(), SerialNumber());
  OpenUsbDrawer();
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  // The count of users has to go from 1 to 0 and back to 1. Without the wait for 0, the wait for 1
  // could be met at once by the first opening.
  ASSERT_EQ(UsersOf(sim.PortName()), 1);
  ASSERT_EQ(sim.Control("usb unplugged"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return UsersOf(sim.PortName()) == 0; }, kWaitMs)) << "not force-closed";
  ASSERT_EQ(sim.Control("usb plugged"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return UsersOf(sim.PortName()) == 1; }, kWaitMs)) << "not reopened";
  ASSERT_EQ(sim.Control("clear"), "OK");
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_TRUE(PulseArrives()) << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
}

// The same drawer calls on a parallel port. No printer entry is written: the drawer's own entry
// names the simulator's port, and the simulator options choose the interface.
class DrawerParallelTest : public DrawerOnSimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "parallel";
    return options;
  }
  void OpenParallelDrawer() {
    drawerKey = std::make_unique<DrawerEntryKey>(
        "RZ240PAR", std::vector<std::pair<std::string, std::string>>{
                        {"Port", sim.PortName()}, {"ID", id_}, {"CapStatus", "F"}});
    drawer = std::make_unique<CCashDrawer>(seam_.get());
    ASSERT_EQ(drawer->OpenService("CashDrawer", drawerKey->DeviceName(), drawerControl), OPOS_SUCCESS);
    ASSERT_EQ(drawer->Claim(1000), OPOS_SUCCESS);
  }
};

TEST_F(DrawerParallelTest, PulseReachesAReadyPrinterAndAnOffLineOneIsNoHardware) {
  OpenParallelDrawer();
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_TRUE(harness::PumpUntil([&] { return sim.Query("last-command").rfind("ESC p", 0) == 0; }, kWaitMs))
      << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);

  // The printer goes off line while the drawer is disabled, so it is the ready test of the second
  // enable that has to notice it.
  sim.Control("online off");
  EXPECT_EQ(EnableDrawer(1), OPOS_E_NOHARDWARE);
  // An enable that fails after opening the port must release it, or the port would stay in use
  // without an enabled drawer.
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port was given back";
}

}  // namespace
}  // namespace rz::opos::testing
