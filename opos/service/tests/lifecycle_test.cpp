// OpenService, Claim, DeviceEnabled, Release and Close with their result codes, on a link
// whose port opens (a fake) and on the printer link with a device entry that names no port.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using testing::DeviceEntryKey;
using testing::FakeDeviceLink;
using testing::TestControlObject;

class LifecycleTest : public ::testing::Test {
 protected:
  // The test holds its own reference to the control object and gives it back in TearDown, after
  // the printers local to the test body are gone.
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
  }
  void TearDown() override {
    control->Release();
    CoUninitialize();
  }

  std::unique_ptr<CPOSPrinter> OnFakeLink() { return testing::MakePrinterOnFakeLink(link); }
  long Open(CPOSPrinter& printer) { return printer.OpenService("POSPrinter", key.DeviceName(), control); }
  static long Enable(CPOSPrinter& printer, long enable) {
    printer.SetPropertyNumber(PIDX_DeviceEnabled, enable);
    return printer.Properties().ResultCode;
  }

  DeviceEntryKey key{"RZ240SER", {}};
  // Shared with the fake link: a test sets startResult or lanLibrary here before the call that
  // uses it, and reads the open, close and power counters afterwards.
  std::shared_ptr<FakeDeviceLink::Record> link = std::make_shared<FakeDeviceLink::Record>();
  TestControlObject* control = nullptr;
};

// One printer goes through the whole life cycle, so the order of the steps matters: each refused
// call must leave the state as it was for the next expectation to hold.
TEST_F(LifecycleTest, WalksThroughTheStatesWithTheirResultCodes) {
  auto printer = OnFakeLink();
  EXPECT_EQ(printer->Claim(0), OPOS_E_CLOSED);
  ASSERT_EQ(Open(*printer), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
  EXPECT_EQ(printer->Properties().CapPowerReporting, 1);
  EXPECT_EQ(Open(*printer), OPOS_E_ILLEGAL) << "a second OpenService changes nothing";
  EXPECT_EQ(Enable(*printer, 1), OPOS_E_NOTCLAIMED);
  EXPECT_EQ(printer->Release(), OPOS_E_ILLEGAL);
  EXPECT_EQ(printer->Claim(-5), OPOS_E_ILLEGAL);
  // A timeout of -1 is accepted while -5 is refused as illegal, so not every negative number is an
  // error.
  EXPECT_EQ(printer->ClaimDevice(-1), OPOS_SUCCESS);
  EXPECT_EQ(printer->DeviceState().GetPowerState(), kPowerOnline);
  // Claiming again by the object that already holds the claim succeeds, even with no time to wait.
  EXPECT_EQ(printer->Claim(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(*printer, 1), OPOS_SUCCESS);
  // A nonzero value other than 1 also counts as enable, and the open counter stays at 1 because
  // the device is already enabled.
  EXPECT_EQ(Enable(*printer, 5), OPOS_SUCCESS);
  EXPECT_EQ(link->opens.load(), 1) << "enabling an enabled device does nothing";
  EXPECT_EQ(printer->GetPowerState(), OPOS_PS_UNKNOWN);

  // Outside the idle state the device can be neither disabled, released nor closed. Only the
  // disable tells the two states apart: failure in the error state, busy in the busy state.
  for (long state : {OPOS_S_ERROR, OPOS_S_BUSY}) {
    printer->SetState(state);
    EXPECT_EQ(Enable(*printer, 0), state == OPOS_S_ERROR ? OPOS_E_FAILURE : OPOS_E_BUSY);
    EXPECT_EQ(printer->Release(), OPOS_E_BUSY);
    EXPECT_EQ(printer->Close(), OPOS_E_BUSY);
    EXPECT_EQ(printer->GetDeviceEnabled(), 1);
  }
  printer->SetState(OPOS_S_IDLE);
  // Release was refused as illegal before the claim; now it succeeds on an enabled device, and the
  // single close of the link shows that the disable was part of it.
  EXPECT_EQ(printer->ReleaseDevice(), OPOS_SUCCESS) << "disables first";
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(printer->GetClaimed(), 0);
  EXPECT_EQ(link->closes.load(), 1);
  EXPECT_EQ(printer->Close(), OPOS_SUCCESS);
  EXPECT_FALSE(printer->IsOpen());
  EXPECT_EQ(printer->Close(), OPOS_E_CLOSED);
}

// Opening and claiming do not touch the port, so the missing port shows only at the enable. The
// claim survives that failure, and Close works without a Release before it.
TEST_F(LifecycleTest, DeviceWithoutAPortFailsTheEnableHonestly) {
  CPOSPrinter printer;
  ASSERT_EQ(Open(printer), OPOS_SUCCESS);
  ASSERT_EQ(printer.Claim(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(printer, 1), OPOS_E_FAILURE);
  EXPECT_EQ(printer.GetDeviceEnabled(), 0);
  EXPECT_EQ(printer.GetClaimed(), 1);
  EXPECT_EQ(printer.Close(), OPOS_SUCCESS);
}

// The result of the link's start is passed on unchanged as the result of the enable, and the link
// is closed once so that nothing stays open behind a disabled device.
TEST_F(LifecycleTest, FailedLinkStartLeavesTheDeviceDisabled) {
  link->startResult = OPOS_E_NOHARDWARE;
  auto printer = OnFakeLink();
  ASSERT_EQ(Open(*printer), OPOS_SUCCESS);
  ASSERT_EQ(printer->Claim(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(*printer, 1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(link->closes.load(), 1);
}

struct OpenFailure {
  const char* name;
  std::string deviceName;
  bool withControl;
  long result;
  long openResult;
};

TEST_F(LifecycleTest, OpenServiceFailuresSetOpenResult) {
  const OpenFailure cases[] = {
      {"no device entry", "NoSuchDevicePRT", true, OPOS_E_NOEXIST, OPOS_OR_REGBADNAME},
      {"backslash in the name", key.DeviceName() + "\\X", true, OPOS_E_NOEXIST, OPOS_OR_REGBADNAME},
      {"no control object", key.DeviceName(), false, OPOS_E_NOSERVICE, OPOS_OR_BADIF},
  };
  for (const OpenFailure& c : cases) {
    // A new printer for each case keeps the OpenResult of one failure from being mistaken for that
    // of the next.
    CPOSPrinter printer;
    EXPECT_EQ(printer.OpenService("POSPrinter", c.deviceName, c.withControl ? control : nullptr), c.result)
        << c.name;
    EXPECT_EQ(printer.GetOpenResult(), c.openResult) << c.name;
    EXPECT_FALSE(printer.IsOpen()) << c.name;
  }
  // The missing LAN library is tested apart from the table because it needs a LAN device entry and
  // the fake link's lanLibrary switch.
  DeviceEntryKey lan("RZ240LAN", {});
  link->lanLibrary = false;
  auto printer = OnFakeLink();
  EXPECT_EQ(printer->OpenService("POSPrinter", lan.DeviceName(), control), OPOS_E_FAILURE);
  EXPECT_EQ(printer->GetOpenResult(), OPOS_OR_CREATE);
}

// The claim semaphore is named by the device: a second object of that name waits until the
// first releases, closes, or is destroyed without either.
TEST_F(LifecycleTest, OneClaimPerDeviceName) {
  auto first = OnFakeLink();
  auto second = OnFakeLink();
  ASSERT_EQ(Open(*first), OPOS_SUCCESS);
  ASSERT_EQ(Open(*second), OPOS_SUCCESS);
  ASSERT_EQ(first->Claim(0), OPOS_SUCCESS);
  EXPECT_EQ(second->Claim(0), OPOS_E_TIMEOUT);
  EXPECT_EQ(second->Claim(100), OPOS_E_TIMEOUT);
  ASSERT_EQ(first->Release(), OPOS_SUCCESS);
  EXPECT_EQ(second->Claim(0), OPOS_SUCCESS);
  EXPECT_EQ(first->Claim(0), OPOS_E_TIMEOUT);
  ASSERT_EQ(Enable(*second, 1), OPOS_SUCCESS);
  // The error state makes Close refuse, so the claim is still held when the object is destroyed;
  // the first printer can claim only if the destructor lets go of it.
  second->SetState(OPOS_S_ERROR);
  EXPECT_EQ(second->Close(), OPOS_E_BUSY);
  second.reset();  // let go after Close answered 113
  EXPECT_EQ(first->Claim(0), OPOS_SUCCESS);
}

TEST_F(LifecycleTest, PowerBroadcastsReachTheLink) {
  auto printer = OnFakeLink();
  ASSERT_EQ(Open(*printer), OPOS_SUCCESS);
  // SendMessage returns after the window has handled the message, so the counters can be read at
  // once. Events 0, 1, 4 and 5 count as suspends, 7 and 8 as resumes, and 10 changes neither.
  for (WPARAM event : {0, 1, 4, 5, 7, 8, 10}) SendMessageA(printer->WindowHandle(), WM_POWERBROADCAST, event, 0);
  EXPECT_EQ(link->suspends.load(), 4);
  EXPECT_EQ(link->resumes.load(), 2);
}

}  // namespace
}  // namespace rz::opos
