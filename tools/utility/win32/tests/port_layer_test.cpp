/*
 * Runs the port layer against a simulated printer on a COM port. Each test starts with a fresh
 * simulator and an open port, then sends exchanges through the layer directly or through a PortIo
 * made from the layer and the port handle. The simulator's control channel brings about the states
 * to be seen, such as an open cover, no paper or no power. Return codes are 0 for success and
 * negative for a printer or port condition.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "exchanges.h"
#include "port_layer.h"
#include "simulator_fixture.h"

namespace rz::utility {
namespace {

class UtilityPortLayerTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.extraArgs = {"--asb", "off"};
    return options;
  }
  void SetUp() override {
    // The base fixture has to run first, because the port name below is asked of its simulator.
    harness::SimulatorTest::SetUp();
    selection.kind = PortKind::Com;
    const std::string name = "\\\\.\\" + sim.PortName();
    port = layer.OpenPrinterPort(std::wstring(name.begin(), name.end()));
    ASSERT_NE(port, kNoPort) << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, so there may be no port to close. It
    // is closed before the base fixture ends the simulator.
    if (port != kNoPort) layer.ClosePrinterPort(port);
    harness::SimulatorTest::TearDown();
  }

  // Members are built in the order declared, so these four must stay above the layer that takes
  // them.
  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  PortLayer layer{selection, serial, switches, pacer, nullptr, L"RZ240 Raster", L"None"};
  PortHandle port = kNoPort;
};

TEST_F(UtilityPortLayerTest, StatusCheckModelCheckAndSettingsRoundTripOverCom) {
  EXPECT_EQ(layer.CheckPrinterStatus(port), 0);
  PortIo io(layer, port);
  EXPECT_EQ(QueryModelName(io, "RZ240"), 0);

  const SettingsOffer offer = OfferFor(SalesRegion::Oversea, false, 2);
  PrinterSettingsRecord sent = DefaultSettings(SalesRegion::Oversea, false);
  sent[kPaperWidth] = 2, sent[kPrintDensity] = 5, sent[kBuzzerRepetition] = 1, sent[kAsb] = 1;
  ASSERT_EQ(layer.WritePrinterPort(port, SettingsSendBuffer(1, false, sent, offer, false)), 0);
  // The printer restarts after the setting mode ends; the port comes back once it is ready.
  ASSERT_EQ(layer.ClosePrinterPort(port), 0);
  // Marks the port as closed, so that TearDown does not close it a second time if an assertion
  // below ends the test early.
  port = kNoPort;
  // Polls the simulator, not the port, and gives up after 50 waits.
  for (int attempt = 0; attempt < 50 && sim.Query("status").find("restarting=0") == std::string::npos; ++attempt) {
    pacer.WaitPumping(100);
  }
  const std::string name = "\\\\.\\" + sim.PortName();
  port = layer.OpenPrinterPort(std::wstring(name.begin(), name.end()));
  ASSERT_NE(port, kNoPort);
  layer.DrainPrinterPort(port);

  // A new PortIo is needed, since the first was made with the handle closed above.
  PortIo again(layer, port);
  PrinterSettingsRecord readBack;
  ASSERT_EQ(QuerySettingItems(again, sent, offer, readBack), 0);
  EXPECT_EQ(readBack, sent);
}

TEST_F(UtilityPortLayerTest, CoverOpenAndPaperEndGiveTheirCodes) {
  // Every exchange drains what the printer sent unasked before it checks the status.
  ASSERT_EQ(sim.Control("cover open").substr(0, 2), "OK");
  layer.DrainPrinterPort(port);
  EXPECT_EQ(layer.CheckPrinterStatus(port), -32);
  // The cover is closed before the paper runs out, leaving a single cause for the second code:
  // -33, not the cover's -32.
  ASSERT_EQ(sim.Control("cover closed").substr(0, 2), "OK");
  ASSERT_EQ(sim.Control("paper end").substr(0, 2), "OK");
  layer.DrainPrinterPort(port);
  EXPECT_EQ(layer.CheckPrinterStatus(port), -33);
}

TEST_F(UtilityPortLayerTest, NvGraphicsQueriesAnswerCapacityAndAnEmptyKeyList) {
  PortIo io(layer, port);
  NvGraphicsInfo info;
  ASSERT_EQ(QueryNvGraphics(io, true, info), 0);
  EXPECT_GT(info.capacity, 0u);
  EXPECT_TRUE(info.keys.empty());
  EXPECT_TRUE(info.registeredSizeKnown);
}

TEST_F(UtilityPortLayerTest, ASilentPrinterGivesNoAnswerAndAnEmptyWriteTouchesNothing) {
  ASSERT_EQ(sim.Control("power off").substr(0, 2), "OK");
  Bytes answer;
  // An empty write succeeds even with the printer off, whereas a query that needs an answer gives
  // -9.
  EXPECT_EQ(layer.WritePrinterPort(port, {}), 0);
  EXPECT_EQ(layer.QueryPrinter(0, port), -9);
}

}  // namespace
}  // namespace rz::utility
