// The service object's callbacks become the control's events at a C++ host's sink, with the
// host's answers to by-reference arguments handed back; the container's FreezeEvents reaches
// the service object's COFreezeEvents.
#include <gtest/gtest.h>

#include <optional>

#include "com/dispatch_call.h"
#include "control_fixture.h"
#include "event_sink.h"
#include "fake_service_object.h"
#include "opos/control/control_ids.h"

namespace rz::opos::testing {
namespace {

using com::Variant;

// Each test starts with a control opened on the fake service object and a sink connected to its
// events. A test then plays the service object through Callback and compares what the sink wrote
// down.
class EventsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    fake.emplace(state);  // needs COM started
    entry.emplace(fake->ProgId());
    ASSERT_TRUE(fake->Registered());
    ASSERT_TRUE(sink.Connect(control.Get(), DIID__DRZPOSPrinterEvents));
    ASSERT_EQ(client->CallLong(L"Open", Args(Variant(entry->WideName()))), 0);
    // Callback invokes through this pointer, so a control that handed over no callback object has
    // to stop the setup here.
    ASSERT_TRUE(state.control);
    // Drops what Open logged, so that a test sees just the calls it causes itself.
    state.calls.clear();
  }
  // The sink disconnects while the control is still held, and the fake class goes before the base
  // class shuts COM down.
  void TearDown() override {
    sink.Disconnect();
    ReleaseControl();
    fake.reset();
    ControlTest::TearDown();
  }

  // The service object calls back by name, as the real one does.
  HRESULT Callback(const wchar_t* name, std::vector<Variant> args) {
    return com::InvokeByName(state.control.Get(), name, args);
  }

  // The query's HRESULT is dropped; a control without the interface shows up as a null pointer,
  // which the tests assert against before they use oleControl.
  IOleControl* OleControl() {
    control->QueryInterface(IID_IOleControl, oleControl.OutVoid());
    return oleControl.Get();
  }

  // Declared before `fake`, which works on it, so it is destroyed after it.
  FakeServiceState state;
  std::optional<FakeServiceObjectClass> fake;
  std::optional<TestDeviceEntry> entry;
  EventSink sink;
  com::ComPtr<IOleControl> oleControl;
};

TEST_F(EventsTest, CallbacksArriveAsEventsWithTheirArguments) {
  EXPECT_EQ(Callback(L"SOOutputComplete", Args(Variant(17L))), S_OK);
  EXPECT_EQ(Callback(L"SOStatusUpdate", Args(Variant(1001L))), S_OK);
  long data = 4;
  com::Bstr text(L"answer");
  EXPECT_EQ(Callback(L"SODirectIO", Args(Variant(3L), Variant::Ref(&data), Variant::Ref(text.Ref()))), S_OK);
  long response = 11;
  EXPECT_EQ(Callback(L"SOError", Args(Variant(114L), Variant(203L), Variant(1L), Variant::Ref(&response))), S_OK);
  // The sink writes an ampersand before a by-reference argument, followed by the value it had when
  // the event arrived.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"OutputCompleteEvent(17)", "StatusUpdateEvent(1001)",
                                                   "DirectIOEvent(3,&4,&'answer')", "ErrorEvent(114,203,1,&11)"}));
}

// The sink's answers overwrite the caller's own variables before the callback returns: response
// goes in as 11 and comes back as 12, data goes from 1 to 99.
TEST_F(EventsTest, TheHostsAnswersReachTheServiceObject) {
  long clear = 12, newData = 99;
  sink.errorResponse = &clear;
  sink.directIOData = &newData;
  sink.directIOText = L"from host";
  long response = 11;
  EXPECT_EQ(Callback(L"SOError", Args(Variant(111L), Variant(0L), Variant(1L), Variant::Ref(&response))), S_OK);
  EXPECT_EQ(response, 12);
  long data = 1;
  com::Bstr text(L"x");
  EXPECT_EQ(Callback(L"SODirectIO", Args(Variant(0L), Variant::Ref(&data), Variant::Ref(text.Ref()))), S_OK);
  EXPECT_EQ(data, 99);
  EXPECT_EQ(text.Text(), L"from host");
}

TEST_F(EventsTest, FreezingTheControlFreezesTheServiceObjectsEvents) {
  ASSERT_NE(OleControl(), nullptr);
  EXPECT_EQ(oleControl->FreezeEvents(TRUE), S_OK);
  EXPECT_EQ(oleControl->FreezeEvents(TRUE), S_OK);  // nested: no second call
  // A callback during the freeze still succeeds for the service object, but its event is dropped,
  // not queued: after the thaw the sink hears 3 and never 2.
  EXPECT_EQ(Callback(L"SOStatusUpdate", Args(Variant(2L))), S_OK);
  EXPECT_EQ(oleControl->FreezeEvents(FALSE), S_OK);
  EXPECT_EQ(oleControl->FreezeEvents(FALSE), S_OK);
  // Two freezes and two thaws give one call each way, with -1 (VARIANT_TRUE) for frozen and 0 for
  // thawed.
  EXPECT_EQ(state.CallsOf("COFreezeEvents"), (std::vector<std::string>{"COFreezeEvents(-1)", "COFreezeEvents(0)"}));
  EXPECT_TRUE(sink.events.empty());  // nothing fires while the container holds events
  EXPECT_EQ(Callback(L"SOStatusUpdate", Args(Variant(3L))), S_OK);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"StatusUpdateEvent(3)"}));
}

// With no service object to tell, both calls must still succeed for the container.
TEST_F(EventsTest, FreezingAClosedControlCallsNothing) {
  ASSERT_EQ(client->CallLong(L"Close"), 0);
  ASSERT_NE(OleControl(), nullptr);
  EXPECT_EQ(oleControl->FreezeEvents(TRUE), S_OK);
  EXPECT_EQ(oleControl->FreezeEvents(FALSE), S_OK);
  EXPECT_TRUE(state.CallsOf("COFreezeEvents").empty());
}

// The service object gets S_OK even when nobody listens, so a host without a sink does not look
// like a failed callback.
TEST_F(EventsTest, ADisconnectedSinkHearsNothing) {
  sink.Disconnect();
  EXPECT_EQ(Callback(L"SOOutputComplete", Args(Variant(1L))), S_OK);
  EXPECT_TRUE(sink.events.empty());
}

}  // namespace
}  // namespace rz::opos::testing
