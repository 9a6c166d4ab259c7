/*
 * Runs the exchanges against a simulated LAN printer, from the port layer through the loaded
 * library to the simulator. The fixture builds that chain anew for each test and takes it down in
 * reverse. The tests cover a round trip of settings, the NV graphics figures and a printer that is
 * switched off.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "kwlink/kw_library.h"
#include "lan_route.h"
#include "printer_exchanges.h"
#include "simulator_fixture.h"
#include "usb_printer_fixture.h"

namespace rz::utility {
namespace {

// The utility on a LAN printer, through the KwLink32 stand-in beside the test program.
class UtilityLanExchangesTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "lan";
    options.extraArgs = {"--tcp", "0", "--asb", "off"};
    return options;
  }
  // The order matters: the route needs the running simulator's control port, and the library must
  // be loaded and started before the port layer gets its function table.
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    route = std::make_unique<harness::LanRoute>(sim.ControlPort());
    ASSERT_TRUE(route->IsValid());
    ASSERT_EQ(library.Load(), kwlink::KwLibrary::LoadResult::kLoaded);
    ASSERT_EQ(library.Functions().KwStartup(GetModuleHandleW(nullptr)), 1);
    layer = std::make_unique<PortLayer>(selection, serial, switches, pacer, &library.Functions(), L"RZ240 Raster",
                                        L"None");
    exchanges = std::make_unique<PrinterExchanges>(*layer, serial, settings);
    pacer.SetPauseClock([](uint32_t) {});
    selection.kind = PortKind::Lan;
    const std::u16string address(route->Address().begin(), route->Address().end());
    selection.lan = {{address, u"00:00:5E:00:53:01", u"RZ240"}};
    settings.current = DefaultSettings(SalesRegion::Oversea, false);
    settings.offer = OfferFor(SalesRegion::Oversea, false, 2);
  }
  // The exchanges refer to the layer, and the layer to the library's functions, so both go before
  // the cleanup call. The library is tested because SetUp may have stopped before loading it.
  void TearDown() override {
    exchanges.reset();
    layer.reset();
    if (library.IsLoaded()) library.Functions().KwCleanup();
    route.reset();
    harness::SimulatorTest::TearDown();
  }

  std::unique_ptr<harness::LanRoute> route;
  kwlink::KwLibrary library;
  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  SettingsState settings;
  std::unique_ptr<PortLayer> layer;
  std::unique_ptr<PrinterExchanges> exchanges;
};

TEST_F(UtilityLanExchangesTest, SettingsSentAreReadBackAndNvInformationComes) {
  EXPECT_EQ(exchanges->CheckPrinterModel(layer->GetPortName(1), "RZ240"), 0);
  settings.current[kPrintSpeed] = 4, settings.current[kErrorAlert] = 2;
  // Counted before sending: the bytes received so far plus the length of the settings command give
  // the total to wait for.
  const uint64_t received = testing::ReceivedCount(sim) +
      SettingsSendBuffer(1, false, settings.current, settings.offer, serial.dataBits == 0).size();
  ASSERT_EQ(exchanges->SendPrinterSettings(1), 0);
  const PrinterSettingsRecord sent = settings.current;
  // Without this wait the read below could reach the printer before it has taken the settings.
  testing::WaitUntilSettingsTaken(sim, received, pacer);

  // Overwrites the record, so that the comparison with `sent` rests on what was read from the
  // printer.
  settings.current = DefaultSettings(SalesRegion::Oversea, false);
  ASSERT_EQ(exchanges->ReadPrinterSettings(layer->GetPortName(1)), 0);
  EXPECT_EQ(settings.current, sent);
  NvGraphicsInfo info;
  EXPECT_EQ(exchanges->ReadNvGraphicsInfo(layer->GetPortName(1), info, true), 0);
  EXPECT_GT(info.capacity, 0u);
}

// A printer that is off has to show up as the code -10 from the send itself.
TEST_F(UtilityLanExchangesTest, APrinterThatIsOffDoesNotOpen) {
  ASSERT_EQ(sim.Control("power off").substr(0, 2), "OK");
  EXPECT_EQ(exchanges->SendPrinterSettings(3), -10);
}

}  // namespace
}  // namespace rz::utility
