// The drawer's methods and properties without a port: the checks every method makes before it
// reaches the device.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "com/dispatch_object.h"
#include "com/invocation.h"
#include "drawer_fixture.h"
#include "opos/drawer/c_cd_device.h"
#include "opos/service/result_codes.h"

namespace rz::opos::testing {
namespace {

// A control object that answers SODirectIO only.
class ControlWithoutStatusUpdate final : public com::DispatchObject {
 public:
  // The table offers a single name, so looking up a status update member on this object fails,
  // which is what the open is tested against.
  ControlWithoutStatusUpdate() : DispatchObject(kMembers, kIid) {}

 private:
  HRESULT SODirectIO(com::Invocation&) { return S_OK; }
  static constexpr IID kIid = {0x1b0e8d52, 0x77c1, 0x4a5e, {0x8e, 0x2a, 0x51, 0x0c, 0x6d, 0x93, 0x2f, 0x4b}};
  static const com::DispatchMember kMembers[1];
};
const com::DispatchMember ControlWithoutStatusUpdate::kMembers[1] = {
    {L"SODirectIO", 1, com::MemberKind::Method, com::Bind<&ControlWithoutStatusUpdate::SODirectIO>}};

// The entry names COM99, but no test here enables the drawer, so the text serves as a value to
// read and as part of the claim's mutex name. Each test starts with a closed drawer and an
// existing entry.
class DrawerMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
    drawer = std::make_unique<CCashDrawer>();
    key = std::make_unique<DrawerEntryKey>("RZ240SER", std::vector<std::pair<std::string, std::string>>{
                                                           {"Port", "COM99"}, {"CapStatus", "T"}});
  }
  void TearDown() override {
    // The drawer goes before the control object it may still refer to, and CoUninitialize runs
    // only after both are released.
    drawer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
  }
  long Open() { return drawer->OpenService("CashDrawer", key->DeviceName(), control); }
  // Index 6 is ResultCode; the method checks compare it with the returned value because both must
  // report the same outcome.
  long ResultCode() { return drawer->GetPropertyNumber(6); }
  static HWND Window() { return DrawerWindowOfThisThread(); }

  TestControlObject* control = nullptr;
  std::unique_ptr<DrawerEntryKey> key;
  std::unique_ptr<CCashDrawer> drawer;
};

// The entry is looked up before anything is created: the failed open leaves no window behind and
// State remains closed.
TEST_F(DrawerMethodsTest, MissingEntryIsNoServiceWithoutAWindow) {
  EXPECT_EQ(drawer->OpenService("CashDrawer", "NoSuchDrawer", control), OPOS_E_NOSERVICE);
  EXPECT_EQ(drawer->GetOpenResult(), OPOS_OR_REGBADNAME);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(drawer->GetPropertyNumber(9), OPOS_S_CLOSED);
}

TEST_F(DrawerMethodsTest, ControlWithoutStatusUpdateFailsTheOpenAndTheWindowGoes) {
  // A new object starts with one reference, which belongs to the test and is released at its end;
  // the failed open must not have used it up.
  auto* other = new ControlWithoutStatusUpdate;
  EXPECT_EQ(drawer->OpenService("CashDrawer", key->DeviceName(), other), OPOS_E_NOSERVICE);
  EXPECT_EQ(drawer->GetOpenResult(), OPOS_OR_CREATE);
  EXPECT_EQ(Window(), nullptr);
  other->Release();
}

TEST_F(DrawerMethodsTest, OpenReadsTheEntry) {
  ASSERT_EQ(Open(), OPOS_SUCCESS);
  EXPECT_NE(Window(), nullptr);
  EXPECT_EQ(drawer->GetPropertyNumber(9), OPOS_S_IDLE);
  // The entry's text "T" reads back as 1.
  EXPECT_EQ(drawer->GetPropertyNumber(1501), 1) << "CapStatus";
  EXPECT_EQ(drawer->GetPropertyString(1000003), key->DeviceName());
  EXPECT_EQ(drawer->GetPropertyNumber(14), OPOS_PS_UNKNOWN);
  EXPECT_EQ(drawer->Close(), OPOS_SUCCESS);
  EXPECT_EQ(Window(), nullptr);
}

// The rows run in order on one drawer and build on each other. Up to "Claim" the drawer is
// unclaimed, from there to "Release" it is claimed but disabled, so moving a row changes its
// expected result. Unclaimed calls do not all answer alike: CheckHealth reports disabled,
// CompareFirmwareVersion reports not claimed.
TEST_F(DrawerMethodsTest, ChecksBeforeTheDevice) {
  ASSERT_EQ(Open(), OPOS_SUCCESS);
  struct Case {
    const char* what;
    std::function<long()> call;
    long result;
  };
  // Declared outside the table because the lambdas capture them by reference and run later.
  BSTR text = nullptr;
  long number = 0;
  const Case cases[] = {
      {"Claim(-2)", [&] { return drawer->Claim(-2); }, OPOS_E_ILLEGAL},
      {"Release unclaimed", [&] { return drawer->Release(); }, OPOS_E_ILLEGAL},
      {"CheckHealth disabled", [&] { return drawer->CheckHealth(1); }, OPOS_E_DISABLED},
      {"DirectIO", [&] { return drawer->DirectIO(1, &number, &text); }, OPOS_E_ILLEGAL},
      {"WaitForDrawerClose disabled", [&] { return drawer->WaitForDrawerClose(0, 0, 0, 0); }, OPOS_E_DISABLED},
      {"OpenDrawer disabled", [&] { return drawer->OpenDrawer(); }, OPOS_E_DISABLED},
      {"CompareFirmwareVersion unclaimed", [&] { return drawer->CompareFirmwareVersion("", &number); },
       OPOS_E_NOTCLAIMED},
      {"Claim", [&] { return drawer->Claim(0); }, OPOS_SUCCESS},
      {"Claim again", [&] { return drawer->Claim(0); }, OPOS_SUCCESS},
      {"UpdateStatistics claimed, disabled", [&] { return drawer->UpdateStatistics(""); }, OPOS_E_DISABLED},
      {"Release", [&] { return drawer->Release(); }, OPOS_SUCCESS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(ResultCode(), c.result) << c.what;
  }
}

// A refused write must set ResultCode and leave the old value: PowerNotify stays 0 after 1 is
// refused, and index 11 refuses 3 but takes 2.
TEST_F(DrawerMethodsTest, PropertyWrites) {
  ASSERT_EQ(Open(), OPOS_SUCCESS);
  drawer->SetPropertyNumber(13, 1);
  EXPECT_EQ(ResultCode(), OPOS_E_ILLEGAL);
  EXPECT_EQ(drawer->GetPropertyNumber(13), 0) << "PowerNotify";
  drawer->SetPropertyNumber(11, 3);
  EXPECT_EQ(ResultCode(), OPOS_E_ILLEGAL);
  EXPECT_EQ(drawer->GetPropertyNumber(11), 0);
  drawer->SetPropertyNumber(11, 2);
  EXPECT_EQ(ResultCode(), OPOS_SUCCESS);
  EXPECT_EQ(drawer->GetPropertyNumber(11), 2);
  // The write just before succeeded, so ResultCode is already 0 here, and an unknown index has to
  // leave it so.
  drawer->SetPropertyNumber(2, 1);
  EXPECT_EQ(ResultCode(), OPOS_SUCCESS) << "an unknown index leaves ResultCode";
  EXPECT_EQ(drawer->GetPropertyNumber(2), 0);
}

// The claim of another holder (a thread here, owning the named mutex as a process would).
TEST_F(DrawerMethodsTest, OpenDrawerUnderAnotherHoldersClaimIs102) {
  ASSERT_EQ(Open(), OPOS_SUCCESS);
  // Manual-reset events: `held` says the mutex is owned, `done` tells the thread to let go.
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    // Ownership of a Windows mutex belongs to a thread and is recursive, so taking it on the
    // test's own thread would not block the drawer. The name is built from device name and port,
    // as the drawer's own claim must be for the two to collide.
    HANDLE claim = CreateMutexA(nullptr, TRUE, ClaimMutexName(key->DeviceName(), "COM99").c_str());
    SetEvent(held);
    WaitForSingleObject(done, INFINITE);
    ReleaseMutex(claim);
    CloseHandle(claim);
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);
  // An unclaimed OpenDrawer tries for the claim itself and reports 102 when someone else has it,
  // while Claim(0) gives up at once with a time-out.
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_E_CLAIMED);
  EXPECT_EQ(drawer->Claim(0), OPOS_E_TIMEOUT);
  SetEvent(done);
  // After the join the mutex is certainly free, so the next calls cannot race with its release.
  holder.join();
  // With the claim free, OpenDrawer gets past that check and stops at the next one, the disabled
  // device. Success of the Claim below alone would not show this, since a mutex can be taken again
  // by its owner.
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_E_DISABLED) << "the temporary claim is not kept";
  EXPECT_EQ(drawer->Claim(0), OPOS_SUCCESS);
  for (HANDLE event : {held, done}) CloseHandle(event);
}

}  // namespace
}  // namespace rz::opos::testing
