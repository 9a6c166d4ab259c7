// The service object as the link's output path sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/hidden_window.h"
#include "opos/service/printer_output_owner.h"
#include "opos/service/property_index.h"
#include "opos/service/result_codes.h"
#include "pump.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::DeviceEntryKey;
using testing::FakeDeviceLink;
using testing::TestControlObject;

// Every test starts with a claimed and enabled device. The entry is a plain member here, since its
// values never vary, and it outlives the printer that TearDown resets.
class PrinterOutputOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
    printer = testing::MakePrinterOnFakeLink(link);
    ASSERT_EQ(printer->OpenService("POSPrinter", key.DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->Claim(1000), OPOS_SUCCESS);
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    ASSERT_EQ(printer->Properties().ResultCode, OPOS_SUCCESS);
  }
  void TearDown() override {
    printer.reset();
    control->Release();
    CoUninitialize();
  }
  // Matches the whole recorded text, event name and number together, so an event with another
  // number does not count.
  bool HasCall(const std::string& text) const {
    const auto texts = control->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  DeviceEntryKey key{"RZ240SER", {}};
  std::shared_ptr<FakeDeviceLink::Record> link = std::make_shared<FakeDeviceLink::Record>();
  TestControlObject* control = nullptr;
  std::unique_ptr<CPOSPrinter> printer;
};

// The cast matters in the pointer comparison: a base class part may lie at another address than
// the whole object. The state is set to busy first so that going idle is a visible change. The
// event is waited for with a running message pump, for up to 10 seconds, and not expected as soon
// as the call returns.
TEST_F(PrinterOutputOwnerTest, ReachesTheServiceObjectsStateAndEvents) {
  PrinterOutputOwner owner(*printer);
  EXPECT_EQ(&owner.StateClient(), static_cast<DeviceStateClient*>(printer.get()));
  printer->SetState(OPOS_S_BUSY);
  owner.SetStateIdle();
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
  owner.FireOutputCompleteEvent(9);
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete 9"); }, 10000));
}

// The owner is made while the service object is open and used after Close. Windows puts a message
// posted to a null window into the calling thread's own queue, and a PeekMessage filter of -1
// finds just such messages, so a notice posted without a window would show up here.
TEST_F(PrinterOutputOwnerTest, ClosedServiceObjectTakesNoNotices) {
  PrinterOutputOwner owner(*printer);
  ASSERT_EQ(printer->Close(), OPOS_SUCCESS);
  owner.PostNotice(0, 1, 2);
  owner.PostWhenIdle();
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE))
      << "nothing lands in this thread's own queue";
}

}  // namespace
}  // namespace rz::opos
