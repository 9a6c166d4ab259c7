// Enabling and printing through the service object on a parallel device entry against the
// printer simulator: the device open, the stale-data drop and the recovery at enable, and a
// receipt through the parallel link.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printer_on_simulator.h"
#include "pump.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

class ParallelPrintOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  // The base fixture starts its simulator with these options, so overriding this one hook moves
  // the inherited helpers to a parallel port.
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "parallel";
    return options;
  }
  void OpenParallelDevice() {
    // The entry must exist before OpenService, which is given its device name; its Port value is
    // the port the simulator reports.
    key = std::make_unique<testing::DeviceEntryKey>(
        "KM730PAR", std::vector<std::pair<std::string, std::string>>{
                        {"Port", sim.PortName()}, {"ID", id_}, {"ResetTimeout", "5000"}, {"SendTimeout", "10000"}});
    printer = std::make_unique<CPOSPrinter>();
    // The seam is set before OpenService and ClaimDevice so that it is in place for whatever they
    // do with the port. The fixture keeps ownership of it, and the reference cast throws if the
    // link is of another type.
    dynamic_cast<PrinterDeviceLink&>(printer->Link()).Comm().SetPortSeam(seam_.get());
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  }
};

TEST_F(ParallelPrintOnSimulatorTest, NewPrinterIsSetUpRestoredAndPrintsTheReceipt) {
  // rfind with position 0 matches at the start only, so this is a prefix test.
  ASSERT_EQ(sim.PortName().rfind("LPT", 0), 0u) << sim.PortName();
  OpenParallelDevice();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  const std::string enableCommands = RecordedCommands();
  const std::size_t download = enableCommands.find("GS ( E fn=2");
  const std::size_t initialise = enableCommands.find("ESC @");
  EXPECT_NE(download, std::string::npos) << "a new printer gets its settings:\n" << enableCommands;
  // The search starts at the download, so a RESET sent earlier does not count. If the download was
  // not found, this search fails too.
  EXPECT_NE(enableCommands.find("RESET", download), std::string::npos) << "restored at enable:\n" << enableCommands;
  EXPECT_NE(initialise, std::string::npos) << enableCommands;
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, key->KeyPath(), "PrinterSerialNo"), "AB123456");
  EXPECT_EQ(UsersOf(sim.PortName()), 1);

  // Forgetting the enable's commands makes sure that the text found below comes from this print
  // call.
  ASSERT_EQ(sim.Control("clear"), "OK");
  EXPECT_EQ(printer->PrintNormal(2, "\x1b|bCParallel receipt\n"), OPOS_SUCCESS);
  EXPECT_NE(RecordedCommands().find("TEXT \"Parallel receipt\""), std::string::npos);

  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  EXPECT_EQ(printer->PrintNormal(2, "Asynchronous\n"), OPOS_SUCCESS);
  // The ID is read after the call that assigned it, because the awaited event text carries that
  // number.
  const long outputId = printer->Properties().OutputID;
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  // OutputComplete alone does not end the wait: the device is disabled only once State is idle
  // again.
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
  // Disabling alone gives the port up; the device is still claimed here.
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

TEST_F(ParallelPrintOnSimulatorTest, OffLinePrinterIsNoHardware) {
  OpenParallelDevice();
  // The printer goes off line only after open and claim have succeeded, so the refusal comes from
  // the enable.
  ASSERT_EQ(sim.Control("online off"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_NOHARDWARE);
  // A failed enable must leave nothing behind: the property stays 0 and the port has no user left.
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_TRUE(DevEnFree());
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

TEST_F(ParallelPrintOnSimulatorTest, CheckHealthAsksThePrinter) {
  OpenParallelDevice();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ExpectCheckHealthAsksThePrinter("power off");
}

}  // namespace
}  // namespace rz::opos
