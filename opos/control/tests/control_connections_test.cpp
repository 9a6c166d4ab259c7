// A host enumerates the control's connection points and the sinks of its event connection
// point: Next, Skip, Reset and Clone over a snapshot, with references handed to the host.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "event_sink.h"
#include "opos/control/control_ids.h"

namespace rz::opos::testing {
namespace {

// Reads the reference count through a balanced pair: AddRef raises it by one, and Release returns
// the value it falls back to. With a count of 2 it goes to 3, and 2 is returned.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class ConnectionsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID__DRZPOSPrinterEvents, point.Out()), S_OK);
  }
  void TearDown() override {
    for (DWORD cookie : cookies) point->Unadvise(cookie);
    // As fixture members these would otherwise hold their references until the fixture is
    // destroyed, which is after the base class has torn down the control.
    point.Reset();
    container.Reset();
    ControlTest::TearDown();
  }

  void Advise(EventSink& sink) {
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(&sink), &cookie), S_OK);
    cookies.push_back(cookie);
  }

  // The cookies an enumerator gives from where it stands, releasing what it handed out.
  static std::vector<DWORD> Remaining(IEnumConnections* connections) {
    std::vector<DWORD> found;
    CONNECTDATA data[4] = {};
    ULONG fetched = 0;
    // Next answers S_FALSE for a partial batch, which SUCCEEDED accepts, so the fetched count is
    // what ends the loop. With five connections left, the calls fetch 4, 1 and 0.
    while (SUCCEEDED(connections->Next(4, data, &fetched)) && fetched > 0) {
      for (ULONG i = 0; i < fetched; ++i) {
        found.push_back(data[i].dwCookie);
        data[i].pUnk->Release();
      }
    }
    return found;
  }

  com::ComPtr<IConnectionPointContainer> container;
  com::ComPtr<IConnectionPoint> point;
  std::vector<DWORD> cookies;
};

TEST_F(ConnectionsTest, TheContainerEnumeratesItsEventConnectionPoint) {
  com::ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Out()), S_OK);
  IConnectionPoint* found[2] = {};
  // Starts at a value that is neither 0 nor 1, so the check below shows that Next wrote the count.
  ULONG fetched = 9;
  // Two are asked for and one exists: it is still handed out, and S_FALSE reports the shortfall.
  EXPECT_EQ(points->Next(2, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  IID iid{};
  EXPECT_EQ(found[0]->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, DIID__DRZPOSPrinterEvents));
  EXPECT_EQ(found[0], point.Get()) << "the same point FindConnectionPoint gives";
  found[0]->Release();

  EXPECT_EQ(points->Next(1, found, nullptr), S_FALSE) << "at the end";
  EXPECT_EQ(points->Reset(), S_OK);
  // There is one item in all, so the first Skip passes it and the second finds nothing left.
  EXPECT_EQ(points->Skip(1), S_OK);
  EXPECT_EQ(points->Skip(1), S_FALSE);
  EXPECT_EQ(points->Reset(), S_OK);
  // Cloned right after a Reset, so the copy stands at the first item.
  com::ComPtr<IEnumConnectionPoints> copy;
  ASSERT_EQ(points->Clone(copy.Out()), S_OK);
  EXPECT_EQ(copy->Next(1, found, nullptr), S_OK);
  found[0]->Release();
  // Without a count the caller could not tell how many of the two entries were filled.
  EXPECT_EQ(points->Next(2, found, nullptr), E_INVALIDARG) << "more than one needs a count";
}

TEST_F(ConnectionsTest, ConnectionsAreTheSinksWithTheirCookies) {
  EventSink first, second;
  Advise(first);
  Advise(second);
  com::ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.Out()), S_OK);

  // Taken after the enumerator exists, so references the snapshot holds are already counted and
  // the difference below is the one Next hands out.
  const ULONG held = References(&first);
  CONNECTDATA data{};
  ASSERT_EQ(connections->Next(1, &data, nullptr), S_OK);
  EXPECT_EQ(data.dwCookie, cookies[0]);
  EXPECT_EQ(data.pUnk, static_cast<IUnknown*>(static_cast<IDispatch*>(&first)));
  EXPECT_EQ(References(&first), held + 1) << "the host owns the reference it was given";
  data.pUnk->Release();

  com::ComPtr<IEnumConnections> copy;
  ASSERT_EQ(connections->Clone(copy.Out()), S_OK);
  EXPECT_EQ(Remaining(copy.Get()), (std::vector<DWORD>{cookies[1]})) << "a clone starts where its original stands";
  EXPECT_EQ(Remaining(connections.Get()), (std::vector<DWORD>{cookies[1]}));

  // Removes the first sink from the connection point while the older enumerator still lists it.
  ASSERT_EQ(point->Unadvise(cookies[0]), S_OK);
  EXPECT_EQ(connections->Reset(), S_OK);
  EXPECT_EQ(Remaining(connections.Get()), (std::vector<DWORD>{cookies[0], cookies[1]})) << "a snapshot";
  com::ComPtr<IEnumConnections> later;
  ASSERT_EQ(point->EnumConnections(later.Out()), S_OK);
  // One sink is left, so skipping two runs past the end; the Reset is needed before its cookie can
  // be read.
  EXPECT_EQ(later->Skip(2), S_FALSE);
  EXPECT_EQ(later->Reset(), S_OK);
  EXPECT_EQ(Remaining(later.Get()), (std::vector<DWORD>{cookies[1]}));
  // This cookie was already given back above, so TearDown must not pass it to Unadvise a second
  // time.
  cookies.erase(cookies.begin());
}

// Once the point, the container and the fixture's own reference are dropped, the enumerator is
// what is left to hold the control, so Next and the point it returns must still work.
TEST_F(ConnectionsTest, EnumeratorsKeepTheControlAlive) {
  com::ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Out()), S_OK);
  point.Reset();
  container.Reset();
  ReleaseControl();
  IConnectionPoint* found = nullptr;
  ASSERT_EQ(points->Next(1, &found, nullptr), S_OK);
  IID iid{};
  EXPECT_EQ(found->GetConnectionInterface(&iid), S_OK);
  found->Release();
}

}  // namespace
}  // namespace rz::opos::testing
