// Open through the device entry, its failures and their OpenResult, Close, and the release
// of the service object.
#include <gtest/gtest.h>

#include "com/dispatch_call.h"
#include "com/registration.h"
#include "control_fixture.h"
#include "fake_service_object.h"

namespace rz::opos::testing {
namespace {

using com::Variant;

// Tests create the fake class and the device entry themselves, because they differ from case to
// case.
class OpenTest : public ControlTest {
 protected:
  long Open(const std::wstring& name) { return client->CallLong(L"Open", Args(Variant(name))); }
  long OpenResult() { return client->Number(L"OpenResult"); }

  // Has to be a member: a service object left open outlives the locals of the test body and is
  // released in TearDown, while this state still exists.
  FakeServiceState state;
};

TEST_F(OpenTest, OpensTheServiceObjectOfTheDeviceEntry) {
  FakeServiceObjectClass fake(state);
  ASSERT_TRUE(fake.Registered());
  TestDeviceEntry entry(fake.ProgId());
  EXPECT_EQ(Open(entry.WideName()), 0);
  EXPECT_EQ(OpenResult(), 0);
  ASSERT_EQ(state.CallsOf("OpenService").size(), 1u);
  // The service object is given the device class and the name of the entry. The third argument is
  // logged as a question mark, so the callbacks are checked through state.control instead.
  EXPECT_EQ(state.CallsOf("OpenService")[0], "OpenService(POSPrinter," + entry.Name() + ",?)");
  EXPECT_TRUE(state.control);
  EXPECT_EQ(client->Number(L"State"), 1009);  // forwarded now: the fake answers 1000 + index
}

TEST_F(OpenTest, ALogicalNameLeadsToItsDeviceEntry) {
  FakeServiceObjectClass fake(state);
  const std::string logical = "RZCOTEST_LOGICAL_" + std::to_string(GetCurrentProcessId());
  TestDeviceEntry entry(fake.ProgId(), logical);
  EXPECT_EQ(Open(std::wstring(logical.begin(), logical.end())), 0);
  ASSERT_EQ(state.CallsOf("OpenService").size(), 1u);
  // The service object must see the name of the entry, not the logical name that the host passed
  // to Open.
  EXPECT_EQ(state.CallsOf("OpenService")[0], "OpenService(POSPrinter," + entry.Name() + ",?)");
}

// Result 109 means that no entry was found for the name, 104 that the entry exists but gave no
// service object; OpenResult tells the causes apart. The cases share one control, so each failed
// Open must leave it closed, or the next would answer 106 and 301. The name with a path appended
// must not be taken for the entry it begins with.
TEST_F(OpenTest, RegistryFailuresGiveTheirOpenResult) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry withoutProgId(std::nullopt);
  TestDeviceEntry unknownProgId("RZTest.NoSuchClass.1");
  const struct {
    std::wstring name;
    long result;
    long openResult;
  } cases[] = {
      {L"", 109, 302},
      {L"RZCOTEST_NO_SUCH_DEVICE", 109, 302},
      {withoutProgId.WideName() + L"\\..", 109, 302},
      {withoutProgId.WideName(), 104, 303},
      {unknownProgId.WideName(), 104, 304},  // the object cannot be created
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.name), c.result) << c.name;
    EXPECT_EQ(OpenResult(), c.openResult) << c.name;
  }
  EXPECT_EQ(state.alive, 0);
}

TEST_F(OpenTest, AServiceObjectThatCannotBeCreatedGives304) {
  const std::wstring progId = L"RZTest.Uncreatable." + std::to_wstring(GetCurrentProcessId());
  CLSID missing{};
  // A fresh GUID has no class registered, so here the ProgID does resolve to a CLSID and it is the
  // creation that fails, unlike with the unknown ProgID above.
  CoCreateGuid(&missing);
  ASSERT_EQ(com::WriteClassesText(progId + L"\\CLSID", nullptr, com::GuidText(missing)), ERROR_SUCCESS);
  TestDeviceEntry entry(std::string(progId.begin(), progId.end()));
  EXPECT_EQ(Open(entry.WideName()), 104);
  EXPECT_EQ(OpenResult(), 304);
  // The subkey is deleted before its parent.
  com::DeleteClassesKey(progId + L"\\CLSID");
  com::DeleteClassesKey(progId);
}

TEST_F(OpenTest, AServiceObjectLackingAMethodGives305AndIsReleased) {
  FakeServiceObjectClass fake(state, FakeServiceObjectClass::Methods::WithoutDrawRuledLine);
  TestDeviceEntry entry(fake.ProgId());
  EXPECT_EQ(Open(entry.WideName()), 104);
  EXPECT_EQ(OpenResult(), 305);
  // The methods are checked before the service object is opened, so one that lacks DrawRuledLine
  // never sees OpenService.
  EXPECT_TRUE(state.CallsOf("OpenService").empty());
  EXPECT_EQ(state.alive, 0);
}

TEST_F(OpenTest, AFailedOpenServiceGivesTheServiceObjectsOpenResult) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry entry(fake.ProgId());
  // Open does not pass on the 111: the host gets 104, and the service object's own reason, 403,
  // through OpenResult.
  state.results["OpenService"] = 111;
  state.openResult = 403;
  EXPECT_EQ(Open(entry.WideName()), 104);
  EXPECT_EQ(OpenResult(), 403);
  EXPECT_EQ(state.alive, 0);
  // Answered by the control itself; a forwarded read would give 1006.
  EXPECT_EQ(client->Number(L"ResultCode"), 101);  // still closed
}

TEST_F(OpenTest, OpeningTwiceGives106And301) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry entry(fake.ProgId());
  ASSERT_EQ(Open(entry.WideName()), 0);
  EXPECT_EQ(Open(entry.WideName()), 106);
  EXPECT_EQ(OpenResult(), 301);
  // The second Open neither creates another service object nor drops the first.
  EXPECT_EQ(state.alive, 1);
}

TEST_F(OpenTest, CloseReleasesTheServiceObject) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry entry(fake.ProgId());
  ASSERT_EQ(Open(entry.WideName()), 0);
  EXPECT_EQ(client->CallLong(L"Close"), 0);
  EXPECT_EQ(state.alive, 0);
  // The control's own answer for closed; while it was open the fake would have answered 1009.
  EXPECT_EQ(client->Number(L"State"), 1);
  EXPECT_EQ(Open(entry.WideName()), 0);  // and it can be opened again
}

// A refused Close is handed back unchanged and leaves the service object in place, so the host can
// try again, as it does here once the fake accepts.
TEST_F(OpenTest, CloseAnsweredBusyKeepsTheControlOpen) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry entry(fake.ProgId());
  ASSERT_EQ(Open(entry.WideName()), 0);
  state.results["Close"] = 113;
  EXPECT_EQ(client->CallLong(L"Close"), 113);
  EXPECT_EQ(state.alive, 1);
  EXPECT_EQ(client->Number(L"ResultCode"), 1006);  // still forwarded
  state.results["Close"] = 0;
  EXPECT_EQ(client->CallLong(L"Close"), 0);
  EXPECT_EQ(state.alive, 0);
}

TEST_F(OpenTest, DestroyingAControlWhoseCloseWasRefusedReleasesTheServiceObject) {
  FakeServiceObjectClass fake(state);
  TestDeviceEntry entry(fake.ProgId());
  ASSERT_EQ(Open(entry.WideName()), 0);
  state.results["Close"] = 113;
  com::ComPtr<IDispatch> callbacks = state.control;
  client.reset();
  control.Reset();
  // Close was called although `callbacks` and state.control are still held, so references to the
  // callback object do not keep the control alive.
  EXPECT_EQ(state.CallsOf("Close").size(), 1u);
  state.control.Reset();
  // A refusal cannot stop the destruction: the service object is asked to close once and then
  // released whatever it answered.
  EXPECT_EQ(state.alive, 0);
  // A service object that kept the callbacks and fires late reaches nothing.
  const Variant args[] = {Variant(5L)};
  EXPECT_EQ(com::InvokeByName(callbacks.Get(), L"SOOutputComplete", args), S_OK);
}

}  // namespace
}  // namespace rz::opos::testing
