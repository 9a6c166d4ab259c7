// DeviceEnabled on the printer link against the printer simulator on a serial port: the
// device open, the port shared through the port-sharing stand-in, the link threads, and
// what a powered-off printer or a held semaphore answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "device_entry_key.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/printer_device_link.h"
#include "opos/service/property_index.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"
#include "pump.h"
#include "shared_port_fixture.h"
#include "test_control_object.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::DeviceEntryKey;
using testing::TestControlObject;

constexpr DWORD kWaitMs = 15000;

class EnableOnSimulatorTest : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
    seamKey_ = "Software\\RZ240ServiceTest\\" + id_;
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
  }
  void TearDown() override {
    printer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
    win32::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\RZ240ServiceTest\\" + id_);
    SharedPortTest::TearDown();
  }

  // A serial device entry for the simulator's port, and the service object opened on it.
  void OpenOnSimulator(const std::string& resetTimeout = "5000") {
    key = std::make_unique<DeviceEntryKey>(
        "RZ240SER", std::vector<std::pair<std::string, std::string>>{{"Port", sim.PortName()},
                                                                     {"Protocol", "115200,N,8,1,x"},
                                                                     {"ID", id_},
                                                                     {"ResetTimeout", resetTimeout}});
    printer = std::make_unique<CPOSPrinter>();
    dynamic_cast<PrinterDeviceLink&>(printer->Link()).Comm().SetPortSeam(seam_.get());
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  }
  long Enable(long enable) {
    printer->SetPropertyNumber(PIDX_DeviceEnabled, enable);
    return printer->Properties().ResultCode;
  }
  bool HasCall(const std::string& text) const {
    const auto texts = control->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::string RecordedCommands() {
    sim.Control("record");
    std::ifstream in(sim.RecordDir() + "\\commands.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Whether another holder (the cash drawer service object) could take the semaphore now.
  bool DevEnFree() const {
    CDeviceExchangeLocks other;
    const bool taken = other.LockDevEnSemaphore(key->DeviceName(), 0);
    other.UnlockDevEnSemaphore();
    return taken;
  }

  std::string seamKey_;
  std::unique_ptr<ports::PortSeam> seam_;
  TestControlObject* control = nullptr;
  std::unique_ptr<DeviceEntryKey> key;
  std::unique_ptr<CPOSPrinter> printer;
};

TEST_F(EnableOnSimulatorTest, EnabledDeviceTalksToThePrinterAndDisablingGivesEverythingBack) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetDeviceEnabled(), 1);
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("RESET"), std::string::npos) << "a new printer is reset and set up:\n" << commands;
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, key->KeyPath(), "PrinterSerialNo"), "AB123456");
  EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the port stays open while enabled";
  EXPECT_FALSE(DevEnFree()) << "an enabled device holds DevEn";
  CDeviceExchangeLocks drawer;
  EXPECT_TRUE(drawer.LockExchSemaphore(key->DeviceName(), 0)) << "Exch is given back after the device open";
  drawer.UnlockExchSemaphore();

  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 12"); }, kWaitMs)) << "cover closed at enable";
  ASSERT_EQ(sim.Control("cover open"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 11"); }, kWaitMs))
      << "the receive thread reports the printer's status block";

  ASSERT_EQ(sim.Control("cover closed"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port is closed";
  EXPECT_TRUE(DevEnFree());
  EXPECT_EQ(printer->ReleaseDevice(), OPOS_SUCCESS);
  EXPECT_EQ(printer->Close(), OPOS_SUCCESS);
}

TEST_F(EnableOnSimulatorTest, KnownPrinterIsOnlyAskedForItsSerialNumber) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(Enable(0), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(Enable(1), OPOS_SUCCESS) << "enabled again";
  EXPECT_EQ(RecordedCommands().find("RESET"), std::string::npos) << "no second reset or settings download";
  EXPECT_EQ(printer->Close(), OPOS_SUCCESS) << "closes an enabled device";
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

TEST_F(EnableOnSimulatorTest, PoweredOffPrinterIsNoHardwareAndLeavesTheDeviceClaimed) {
  OpenOnSimulator();
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(printer->GetClaimed(), 1);
  EXPECT_TRUE(DevEnFree()) << "a failed enable holds no semaphore";
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

TEST_F(EnableOnSimulatorTest, SemaphoreHeldElsewhereTimesOutAfterThreeResetTimeouts) {
  OpenOnSimulator("100");
  CDeviceExchangeLocks drawer;
  ASSERT_TRUE(drawer.LockExchSemaphore(key->DeviceName(), 0));
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(Enable(1), OPOS_E_TIMEOUT);
  EXPECT_GE(GetTickCount64() - start, 250u);
  EXPECT_TRUE(DevEnFree()) << "DevEn was given back";
  EXPECT_EQ(sim.Query("received"), "0") << "the printer was not asked";
  drawer.UnlockExchSemaphore();
  EXPECT_EQ(Enable(1), OPOS_SUCCESS);
}

}  // namespace
}  // namespace rz::opos
