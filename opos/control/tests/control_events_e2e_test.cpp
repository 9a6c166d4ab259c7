// A C++ host with the registered control and the real service object, against the printer
// simulator on a serial port: the host creates "OPOS.POSPrinter", opens, claims and enables
// a device, sinks the control's events through the connection point and pumps its messages;
// the printer's cover opened and closed through the simulator comes back as
// StatusUpdateEvent 11 and 12.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "com/com_ptr.h"
#include "control_fixture.h"
#include "device_entry_key.h"
#include "event_sink.h"
#include "opos/control/control_ids.h"
#include "ports/port_seam.h"
#include "pump.h"
#include "registered_servers.h"
#include "shared_port_fixture.h"
#include "simulated_port_lines.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using com::Variant;
using harness::PumpUntil;
using testing::Args;

constexpr DWORD kWaitMs = 20000;

using harness::SimulatedPortLines;

// A C++ host of the registered control on this (apartment) thread, listening to its events.
// It lets the control go before what the test set up around it (device entry, registration).
class Host {
 public:
  Host() = default;
  ~Host() {
    sink.Disconnect();
    client.reset();
    control.Reset();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool Create() {
    CLSID classId{};
    if (FAILED(CLSIDFromProgID(kPosPrinterControlProgId, &classId)) ||
        FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.OutVoid())) ||
        !sink.Connect(control.Get(), DIID__DRZPOSPrinterEvents)) {
      return false;
    }
    client.emplace(control.Get());
    return true;
  }

  // The statuses heard so far, in order.
  std::vector<long> StatusUpdates() const {
    std::vector<long> statuses;
    const std::string prefix = "StatusUpdateEvent(";
    for (const std::string& event : sink.events) {
      if (event.rfind(prefix, 0) == 0) statuses.push_back(std::stol(event.substr(prefix.size())));
    }
    return statuses;
  }
  std::string Heard() const {
    std::string all = "heard:";
    for (const std::string& event : sink.events) all += " " + event;
    return all;
  }
  // Pumps the thread's messages until `status` is heard after the first `after` statuses.
  bool HearStatus(long status, size_t after) {
    return PumpUntil(
        [&] {
          const std::vector<long> heard = StatusUpdates();
          const auto from = heard.begin() + static_cast<std::ptrdiff_t>(std::min(after, heard.size()));
          return std::find(from, heard.end(), status) != heard.end();
        },
        kWaitMs);
  }

  testing::EventSink sink;
  com::ComPtr<IDispatch> control;
  std::optional<testing::DispatchClient> client;
};

// A failed test prints the service object's log: which step failed and why.
class LogOnFailure {
 public:
  explicit LogOnFailure(const testing::TempFolder& folder) : folder_(folder) {}
  ~LogOnFailure() {
    if (::testing::Test::HasFailure()) std::cout << "The service object's log:\n" << testing::LogSummary(folder_);
  }
  LogOnFailure(const LogOnFailure&) = delete;
  LogOnFailure& operator=(const LogOnFailure&) = delete;

 private:
  const testing::TempFolder& folder_;
};

class ControlEventsEndToEndTest : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    comStarted_ = true;
  }
  void TearDown() override {
    if (comStarted_) CoUninitialize();
    SharedPortTest::TearDown();
  }

 private:
  bool comStarted_ = false;
};

TEST_F(ControlEventsEndToEndTest, CoverOpenedAndClosedReachTheHostAsStatusUpdateEvents) {
  testing::RegisteredServers servers;
  ASSERT_TRUE(servers.Ok());
  SimulatedPortLines lines(sim.PortName(), sim.ControlPort());
  ASSERT_TRUE(lines.Ok());
  testing::TempFolder logs("rz_co_events_e2e");
  testing::DeviceEntryKey device("RZ240SER", {{"Port", sim.PortName()},
                                              {"Protocol", "115200,N,8,1,x"},
                                              {"ID", id_},
                                              {"LogFolder", logs.Path()},
                                              {"LogFileName", "POS"},
                                              {"LogLevel", "0"}});
  const LogOnFailure log(logs);
  Host host;
  ASSERT_TRUE(host.Create());
  const testing::DispatchClient& client = *host.client;

  const std::wstring name(device.DeviceName().begin(), device.DeviceName().end());
  ASSERT_EQ(client.CallLong(L"Open", Args(Variant(name))), 0) << "OpenResult " << client.Number(L"OpenResult");
  ASSERT_EQ(client.CallLong(L"ClaimDevice", Args(Variant(1000L))), 0);
  ASSERT_EQ(client.Put(L"DeviceEnabled", Variant::Bool(true)), S_OK);
  ASSERT_EQ(client.Number(L"ResultCode"), 0);
  ASSERT_EQ(client.Number(L"DeviceEnabled"), 1);
  ASSERT_TRUE(host.HearStatus(12, 0)) << "the cover is closed when the device is enabled; " << host.Heard();

  const size_t beforeOpen = host.StatusUpdates().size();
  ASSERT_EQ(sim.Control("cover open"), "OK");
  EXPECT_TRUE(host.HearStatus(11, beforeOpen)) << "cover open; " << host.Heard();
  const size_t beforeClose = host.StatusUpdates().size();
  ASSERT_EQ(sim.Control("cover closed"), "OK");
  EXPECT_TRUE(host.HearStatus(12, beforeClose)) << "cover closed; " << host.Heard();

  EXPECT_EQ(client.Put(L"DeviceEnabled", Variant::Bool(false)), S_OK);
  EXPECT_EQ(client.CallLong(L"ReleaseDevice"), 0);
  EXPECT_EQ(client.CallLong(L"Close"), 0);
  EXPECT_EQ(client.Number(L"State"), 1);
}

}  // namespace
}  // namespace rz::opos
