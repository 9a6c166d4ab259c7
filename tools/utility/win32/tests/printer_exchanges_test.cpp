#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "printer_exchanges.h"
#include "simulator_fixture.h"
#include "usb_printer_fixture.h"

namespace rz::utility {
namespace {

// The utility on a USB printer: every exchange opens the port by its device path.
class UtilityUsbExchangesTest : public harness::SimulatorTest, public testing::ExchangeStack {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override { return testing::UsbSimulatorOptions("UT"); }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    ASSERT_TRUE(testing::SelectSimulatedUsbPrinter(sim, *this));
    settings.current = DefaultSettings(SalesRegion::Oversea, false);
    settings.offer = OfferFor(SalesRegion::Oversea, false, 2);
  }
  // Unplugs the printer. The simulator answers before its device goes; the next answer comes
  // after it went, so a port opened then does not reach the old device.
  void Unplug() {
    ASSERT_EQ(sim.Control("usb unplugged").substr(0, 2), "OK");
    ASSERT_NE(sim.Query("status").find("usb=unplugged"), std::string::npos);
  }
};

TEST_F(UtilityUsbExchangesTest, SettingsSentAreReadBackAndTheModelIsConfirmed) {
  EXPECT_EQ(exchanges.CheckPrinterModel(layer.GetPortName(1), "RZ240"), 0);
  settings.current[kPaperWidth] = 3, settings.current[kBaudRate] = 2, settings.current[kHandshake] = 1;
  const uint64_t received = testing::ReceivedCount(sim) +
      SettingsSendBuffer(1, false, settings.current, settings.offer, serial.dataBits == 0).size();
  ASSERT_EQ(exchanges.SendPrinterSettings(1), 0);
  EXPECT_TRUE(settings.serialChanged);
  EXPECT_EQ(serial.baudIndex, 2);
  const PrinterSettingsRecord sent = settings.current;

  testing::WaitUntilSettingsTaken(sim, received, pacer);
  settings.current = DefaultSettings(SalesRegion::Oversea, false);
  ASSERT_EQ(exchanges.ReadPrinterSettings(layer.GetPortName(1)), 0);
  EXPECT_EQ(settings.current, sent);
  EXPECT_EQ(settings.readBack, sent);
}

TEST_F(UtilityUsbExchangesTest, AReadThatFailsLeavesTheRecordAndAnUnpluggedPrinterDoesNotOpen) {
  ASSERT_EQ(sim.Control("cover open").substr(0, 2), "OK");
  const PrinterSettingsRecord before = settings.current;
  EXPECT_EQ(exchanges.ReadPrinterSettings(layer.GetPortName(1)), -32);
  EXPECT_EQ(settings.current, before);
  Unplug();
  EXPECT_EQ(exchanges.SendPrinterSettings(3), -10);
}

// A write to a printer that went while its port was open fails in bounded time: the request is
// cancelled, or left to the system when the cancel does not end it.
TEST_F(UtilityUsbExchangesTest, AWriteToAPrinterUnpluggedWhileOpenFails) {
  const std::wstring device = layer.GetPortName(1);
  const PortHandle port = layer.OpenPrinterPort(device);
  ASSERT_NE(port, kNoPort);
  Unplug();
  EXPECT_EQ(layer.WritePrinterPort(port, Bytes(4096, 0x20)), kWriteFailed);
  layer.ClosePrinterPort(port);
}

TEST_F(UtilityUsbExchangesTest, LogoCommandsRunUnderTheProgressWindowAndLeaveTheUtilityReady) {
  const HWND owner = CreateWindowW(L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
  const HWND page = CreateWindowW(L"STATIC", L"page", WS_CHILD, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  BusyState busy;
  busy.SetWindows(owner, {page});
  exchanges.SetProgressUi({GetModuleHandleW(nullptr), owner, &busy, L"Thermal Printer Utility", nullptr});
  ASSERT_EQ(sim.Control("clear").substr(0, 2), "OK");
  EXPECT_EQ(exchanges.SendLogoCommand(12, 0x2120, false), 0);
  EXPECT_EQ(exchanges.SendLogoCommand(7, 0, false), 0);
  EXPECT_EQ(paused, 1500u + 500u + 5000u);  // printing without a cut, then deleting all
  EXPECT_TRUE(busy.Ready());
  EXPECT_TRUE(IsWindowEnabled(page));
  EXPECT_EQ(layer.Kind(), PortKind::Usb);
  const std::string received = sim.ReceivedBytes();
  const char print[] = {0x1D, '(', 'L', 0x06, 0x00, '0', 'E', 0x20, 0x21, 0x01, 0x01};
  const char deleteAll[] = {0x1D, '(', 'L', 0x05, 0x00, '0', 'A', 'C', 'L', 'R'};
  EXPECT_NE(received.find(std::string(print, sizeof print)), std::string::npos);
  EXPECT_NE(received.find("Logo2120(Monochromatic)"), std::string::npos);
  EXPECT_NE(received.find(std::string(deleteAll, sizeof deleteAll)), std::string::npos);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace rz::utility
