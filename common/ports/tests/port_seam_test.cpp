#include "ports/port_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_control_server.h"
#include "ports/simulator_port_seam.h"
#include "ports/win32_port_seam.h"
#include "win32/registry.h"

namespace rz::ports {
namespace {

// A printer path no simulator of another test answers: its serial number is this process's.
std::string UsbPathA() {
  return "\\\\?\\usb#vid_2b9d&pid_7a08#P" + std::to_string(GetCurrentProcessId() % 10000000) +
         "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

// Routes under the real seam key, named per process so that parallel test processes and
// other users of the key never meet. Removes its own values; the key stays, since another
// process may be adding its route to it right now, and a key without routes answers every
// port as the real calls would.
class SeamKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.IsListening()); }

  void TearDown() override {
    for (const std::string& name : values_) {
      win32::DeleteValue(HKEY_LOCAL_MACHINE, kPortSeamKey, name);
    }
  }

  // A name unique to this process: "<stem>RZT<pid>".
  static std::string Unique(const std::string& stem) {
    return stem + "RZT" + std::to_string(GetCurrentProcessId());
  }

  void Route(const std::string& valueName, const std::string& address) {
    values_.push_back(valueName);
    ASSERT_TRUE(win32::WriteStringValue(HKEY_LOCAL_MACHINE, kPortSeamKey, valueName, address));
  }

  std::unique_ptr<PortSeam> Load() { return LoadPortSeam(HKEY_LOCAL_MACHINE, kPortSeamKey); }

  testing::FakeControlServer server_;
  std::vector<std::string> values_;
};

// A status question asks over the time its read has taken so far: "dsr 3", never more than
// the `readMs` the caller measured around the read.
::testing::AssertionResult AsksOverTheReadSoFar(const std::string& question, const std::string& command,
                                                ULONGLONG readMs) {
  const std::string prefix = command + " ";
  const bool number = question.rfind(prefix, 0) == 0 && question.size() > prefix.size() &&
                      question.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
  if (number && std::stoull(question.substr(prefix.size())) <= readMs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "asked \"" << question << "\" in a read of " << readMs << " ms";
}

TEST_F(SeamKeyTest, DsrOfARoutedSerialPortComesFromTheSimulator) {
  const std::string port = Unique("COM");
  Route(port, server_.Address());
  auto seam = Load();
  ASSERT_EQ(dynamic_cast<Win32PortSeam*>(seam.get()), nullptr);

  DWORD status = 0xFFFF;
  server_.SetReply("dsr", "OK 1");
  const ULONGLONG began = GetTickCount64();
  ASSERT_TRUE(seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_TRUE(AsksOverTheReadSoFar(server_.LastQuestion(), "dsr", GetTickCount64() - began));
  EXPECT_EQ(status, 0x20u);  // MS_DSR_ON
  server_.SetReply("dsr", "OK 0");
  ASSERT_TRUE(seam->ModemStatus(INVALID_HANDLE_VALUE, "\\\\.\\" + port, &status));
  EXPECT_EQ(status, 0u);

  server_.SetReply("dsr", "ERR port closed");
  EXPECT_FALSE(seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
  server_.SetReply("dsr", "OK maybe");
  EXPECT_FALSE(seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status));

  // A port without a value goes to the real call, which refuses a handle that is no port.
  const int asked = server_.QuestionCount();
  EXPECT_FALSE(seam->ModemStatus(INVALID_HANDLE_VALUE, Unique("COMX"), &status));
  EXPECT_EQ(server_.QuestionCount(), asked);
}

TEST_F(SeamKeyTest, ParallelStatusOfARoutedPortIsTheMappedStatusByte) {
  const std::string port = Unique("LPT");
  Route(port, server_.Address());
  auto seam = Load();
  BYTE status = 0;
  server_.SetReply("lpt-status", "OK busy=0 select=1 paper-out=0 error=0 ack=0");
  const ULONGLONG began = GetTickCount64();
  ASSERT_TRUE(seam->ParallelStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_TRUE(AsksOverTheReadSoFar(server_.LastQuestion(), "lpt-status", GetTickCount64() - began));
  EXPECT_EQ(status, 0x80);
  server_.SetReply("lpt-status", "OK busy=0 select=0 paper-out=0 error=0 ack=0");
  ASSERT_TRUE(seam->ParallelStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_EQ(status, 0x08);
  server_.SetReply("lpt-status", "OK garbage");
  EXPECT_FALSE(seam->ParallelStatus(INVALID_HANDLE_VALUE, port, &status));
}

TEST_F(SeamKeyTest, UsbListHoldsPluggedSimulatorsOnly) {
  testing::FakeControlServer unplugged;
  unplugged.SetReply("usb-path", "OK -");
  server_.SetReply("usb-path", "OK " + UsbPathA());
  std::string unreachable;
  {
    testing::FakeControlServer gone;
    unreachable = gone.Address();
  }
  Route(Unique("USB_A"), server_.Address());
  Route(Unique("usb_b"), unplugged.Address());
  Route(Unique("USB_C"), unreachable);
  auto seam = Load();

  const auto paths = seam->UsbPrinterDevicePaths();
  ASSERT_TRUE(paths);
  EXPECT_EQ(std::count(paths->begin(), paths->end(), UsbPathA()), 1);
  EXPECT_EQ(std::count(paths->begin(), paths->end(), "-"), 0);
  // Other test programs of the prefix may list their simulators at the same time.
  EXPECT_GE(unplugged.QuestionCount(), 1);

  server_.SetReply("usb-path", "OK -");
  const auto after = seam->UsbPrinterDevicePaths();
  ASSERT_TRUE(after);
  EXPECT_EQ(std::count(after->begin(), after->end(), UsbPathA()), 0) << "unplugged";
}

TEST_F(SeamKeyTest, PingOfARoutedAddressAsksTheSimulator) {
  const std::string address = "127.66." + std::to_string(GetCurrentProcessId() % 250) + ".9";
  Route(address, server_.Address());
  auto seam = Load();
  server_.SetReply("ping", "OK 1");
  EXPECT_TRUE(seam->IcmpEcho(address, 1000));
  server_.SetReply("ping", "OK 0");
  EXPECT_FALSE(seam->IcmpEcho(address, 1000));
  EXPECT_EQ(server_.QuestionCount(), 2);
  EXPECT_FALSE(seam->IcmpEcho("not-an-address", 100)) << "unrouted: the real call refuses it";
  EXPECT_EQ(server_.QuestionCount(), 2);
}

TEST_F(SeamKeyTest, ValuesThatAreNoLoopbackControlAddressAreIgnored) {
  const std::string port = Unique("COM");
  Route(port, "192.0.2.1:9101");
  auto seam = Load();
  DWORD status = 0;
  EXPECT_FALSE(seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_EQ(server_.QuestionCount(), 0);
}

TEST_F(SeamKeyTest, RouteAddedAfterTheSeamWasChosenIsUsed) {
  Route(Unique("COMFIRST"), server_.Address());
  auto seam = Load();
  const std::string port = Unique("COM");
  const std::string address = "127.67." + std::to_string(GetCurrentProcessId() % 250) + ".9";
  Route(port, server_.Address());
  Route(address, server_.Address());
  server_.SetReply("dsr", "OK 1");
  server_.SetReply("ping", "OK 1");
  DWORD status = 0;
  EXPECT_TRUE(seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status));
  EXPECT_TRUE(seam->IcmpEcho(address, 1000));
  EXPECT_EQ(server_.QuestionCount(), 2);
}

// Parallel test programs add and remove their values of the key all the time; a value that
// comes before this test's routes shifts them while a walk through the values is under way.
TEST_F(SeamKeyTest, RoutesAreFoundWhileOtherValuesComeAndGo) {
  const std::string port = Unique("COM");
  Route(port, server_.Address());
  server_.SetReply("dsr", "OK 1");
  testing::FakeControlServer usb;
  usb.SetReply("usb-path", "OK " + UsbPathA());
  Route(Unique("USB_A"), usb.Address());
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (int i = 0; !stop; ++i) {
      const std::string name = Unique("A") + "_" + std::to_string(i % 3);
      win32::WriteStringValue(HKEY_LOCAL_MACHINE, kPortSeamKey, name, "127.0.0.1:1");
      win32::DeleteValue(HKEY_LOCAL_MACHINE, kPortSeamKey, name);
    }
  });
  int portMissed = 0;
  int usbMissed = 0;
  for (int i = 0; i < 100; ++i) {
    auto seam = Load();
    DWORD status = 0;
    if (!seam->ModemStatus(INVALID_HANDLE_VALUE, port, &status)) ++portMissed;
    const auto paths = seam->UsbPrinterDevicePaths();
    if (!paths || std::count(paths->begin(), paths->end(), UsbPathA()) != 1) ++usbMissed;
  }
  stop = true;
  churn.join();
  EXPECT_EQ(portMissed, 0);
  EXPECT_EQ(usbMissed, 0);
}

// Test programs run side by side: a process lists the USB printers of its own scope (and
// unscoped ones), never another test's, which it would open and send requests to.
TEST_F(SeamKeyTest, UsbPrintersOfAnotherScopeAreNotListed) {
  const std::string scope = PortSeamScope();
  ASSERT_FALSE(scope.empty()) << "test processes run in a scope of their own";
  testing::FakeControlServer own;
  own.SetReply("usb-path", "OK " + UsbPathA() + "own");
  testing::FakeControlServer other;
  other.SetReply("usb-path", "OK " + UsbPathA() + "other");
  Route("USB[" + scope + "]" + Unique("_A"), own.Address());
  Route("USB[" + scope + "x]" + Unique("_B"), other.Address());
  const auto paths = Load()->UsbPrinterDevicePaths();
  ASSERT_TRUE(paths);
  EXPECT_EQ(std::count(paths->begin(), paths->end(), UsbPathA() + "own"), 1);
  EXPECT_EQ(std::count(paths->begin(), paths->end(), UsbPathA() + "other"), 0);
}

TEST(SimulatorRoutesTest, UsbRouteScopes) {
  struct Case {
    const char* valueName;
    const char* scope;
    bool seen;
  };
  for (const Case& c : {Case{"USB001", "p7", true}, Case{"USB[p7]_1", "p7", true}, Case{"USB[p7]_1", "p70", false},
                        Case{"USB[p70]_1", "p7", false}, Case{"USB[p7]_1", "", true}, Case{"usb[p7", "p8", true},
                        Case{"USB[]_1", "p7", false}, Case{"USB[]_1", "", true}}) {
    EXPECT_EQ(UsbRouteInScope(c.valueName, c.scope), c.seen) << c.valueName << " in scope " << c.scope;
  }
}

TEST(PortSeamSelectionTest, WithoutTheKeyTheRealSeamIsChosen) {
  const std::string absent = "SOFTWARE\\RZ240\\PortSeamAbsent" + std::to_string(GetCurrentProcessId());
  ASSERT_FALSE(win32::KeyExists(HKEY_LOCAL_MACHINE, absent));
  auto seam = LoadPortSeam(HKEY_LOCAL_MACHINE, absent);
  ASSERT_NE(dynamic_cast<Win32PortSeam*>(seam.get()), nullptr);

  DWORD modem = 0;
  EXPECT_FALSE(seam->ModemStatus(INVALID_HANDLE_VALUE, "COM1", &modem));
  BYTE parallel = 0;
  EXPECT_FALSE(seam->ParallelStatus(INVALID_HANDLE_VALUE, "LPT1", &parallel, 1000));
  EXPECT_FALSE(seam->IcmpEcho("not-an-address", 100));
  const auto paths = seam->UsbPrinterDevicePaths();
  if (paths) {
    for (const std::string& path : *paths) EXPECT_EQ(path.find("AB123456"), std::string::npos);
  }
}

TEST(PortSeamSelectionTest, CurrentSeamIsDecidedOncePerProcess) {
  PortSeam& first = CurrentPortSeam();
  EXPECT_EQ(&first, &CurrentPortSeam());
}

TEST(SimulatorRoutesTest, ValueNamesChooseTheKindOfRoute) {
  SimulatorRoutes routes;
  AddRoute(routes, "com21", "127.0.0.1:9001");
  AddRoute(routes, "LPT7", "127.0.0.1:9002");
  AddRoute(routes, "USB001", "127.0.0.1:9003");
  AddRoute(routes, "usb-second", "127.0.0.1:9004");
  AddRoute(routes, "192.0.2.7", "127.0.0.1:9005");
  AddRoute(routes, "COM22", "not an address");
  EXPECT_EQ(routes.ports.size(), 2u);
  EXPECT_EQ(routes.ports.at("COM21").port, 9001);
  EXPECT_EQ(routes.ports.at("LPT7").port, 9002);
  EXPECT_EQ(routes.usbDevices.size(), 2u);
  EXPECT_EQ(routes.pingTargets.at("192.0.2.7").port, 9005);
  EXPECT_EQ(NormalisePortName("\\\\.\\com21:"), "COM21");
}

}  // namespace
}  // namespace rz::ports
