// UpdateFirmware and CompareFirmwareVersion through the service object against the printer
// simulator on a serial device entry: the printer's fixed-read answer decides the comparison,
// and a firmware file reaches the printer byte for byte with its StatusUpdate progress.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware_test_files.h"
#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

// Upper bound for the wait on an update's last status, 2200 or 2201. In a successful update that
// status comes only after the whole file has gone out and the printer has restarted.
constexpr DWORD kUpdateWaitMs = 60000;

// Each test gets its own temporary files and the simulator of the base fixture. The tests steer
// the simulated printer with Control, read back what reached it with Query and ReceivedBytes, and
// take the service object's events from the control object's recorded calls.
class FirmwareOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  std::string MakeFile(const std::string& name, const std::string& bytes) { return files_.Make(name, bytes); }
  void OpenEnabled() {
    OpenOnSimulator();
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  }
  std::vector<std::string> FirmwareStatus() const { return testing::FirmwareStatusValues(control->Texts()); }
  // The printer restarts once it has taken `count` bytes, as after a firmware write.
  bool RestartAfterReceiving(std::size_t count) {
    // The leading "0" keeps std::stoul from throwing on an empty answer. It changes no number,
    // because stoul reads base ten: "012000" is still 12000.
    const bool received = PumpUntil([&] { return std::stoul("0" + sim.Query("received")) >= count; }, kWaitMs);
    return received && sim.Control("restart") == "OK";
  }

  // The process id keeps two runs of this program at the same time from writing or deleting each
  // other's files.
  testing::TempFiles files_{"fw" + std::to_string(GetCurrentProcessId())};
};

TEST_F(FirmwareOnSimulatorTest, CompareReadsThePrinterVersion) {
  OpenEnabled();
  const std::string file = MakeFile("fw010203.hx1", "x");
  struct Case {
    const char* printerVersion;
    long result;
  };
  // The file stays at 010203 while the printer's version moves around it: against 010204 the file
  // is older (1), against 010201 newer (3). With 020203 the leading digits differ, so no order can
  // be told (5).
  for (const Case& c : {Case{"010204", 1}, Case{"010203", 2}, Case{"010201", 3}, Case{"020203", 5}}) {
    ASSERT_EQ(sim.Control(std::string("firmware ") + c.printerVersion), "OK");
    long compared = -1;
    EXPECT_EQ(printer->CompareFirmwareVersion(file, &compared), OPOS_SUCCESS) << c.printerVersion;
    EXPECT_EQ(compared, c.result) << c.printerVersion;
  }
  EXPECT_NE(RecordedCommands().find("READFIX"), std::string::npos) << RecordedCommands();

  long untouched = -1;
  // A version needs six digits in a row. Five of them, first in the file name and then in the
  // printer's answer, make the call fail, and the caller's variable keeps its -1.
  EXPECT_EQ(printer->CompareFirmwareVersion(MakeFile("fw01020.hx1", "x"), &untouched), OPOS_E_ILLEGAL);
  EXPECT_EQ(untouched, -1);
  ASSERT_EQ(sim.Control("firmware 01020"), "OK");
  EXPECT_EQ(printer->CompareFirmwareVersion(file, &untouched), OPOS_E_ILLEGAL) << "five digits from the printer";
  EXPECT_EQ(untouched, -1);
}

TEST_F(FirmwareOnSimulatorTest, CompareWithoutAnAnswerTimesOut) {
  OpenEnabled();
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  long compared = -1;
  EXPECT_EQ(printer->CompareFirmwareVersion(MakeFile("fw010203.hx1", "x"), &compared), OPOS_E_TIMEOUT);
  // The wait flag has to be dropped on the timeout path too, not just when an answer arrives.
  EXPECT_FALSE(printer->DeviceState().GetFirmwareVersionWait());
  ASSERT_EQ(sim.Control("answers normal"), "OK");
}

TEST_F(FirmwareOnSimulatorTest, UpdateChecksComeBeforeAnythingIsSent) {
  OpenOnSimulator();
  const std::string good = MakeFile("fw010203.hx1", "x");
  EXPECT_EQ(printer->UpdateFirmware(good), OPOS_E_DISABLED);
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  // Drops the bytes that the enable itself sent, so that the count of 0 below speaks for the
  // refused updates alone.
  ASSERT_EQ(sim.Control("clear"), "OK");
  for (const char* name : {"fw010203.HX1", "fw010203.hx5", "fw010203"}) {
    EXPECT_EQ(printer->UpdateFirmware(MakeFile(name, "x")), OPOS_E_EXTENDED) << name;
    EXPECT_EQ(printer->Properties().ResultCodeExtended, 281) << name;
  }
  // The added ending is again .hx1, so the name passes the extension check and only the absent
  // file is left to refuse it.
  EXPECT_EQ(printer->UpdateFirmware(good + ".missing.hx1"), OPOS_E_NOEXIST);
  EXPECT_EQ(sim.Query("received"), "0");
  EXPECT_EQ(printer->GetState(), OPOS_S_IDLE);
}

TEST_F(FirmwareOnSimulatorTest, UpdateSendsTheFileAndReportsProgressThenCompletion) {
  OpenEnabled();
  std::string content;
  // Numbered lines make each part of the file different, so a lost, repeated or swapped block
  // would break the search for the content at the end.
  for (int line = 0; content.size() < 12000; ++line) content += "FIRMWARE LINE " + std::to_string(line) + "\n";
  content.resize(12000);
  const std::string file = MakeFile("RZ240_010203.hx1", content);
  ASSERT_EQ(sim.Control("firmware 010203"), "OK");
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(printer->UpdateFirmware(file), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetState(), OPOS_S_BUSY);
  const long outputId = printer->Properties().OutputID;
  ASSERT_TRUE(RestartAfterReceiving(content.size()));
  // Waiting for either outcome ends the wait on a failed update as well, and the status list below
  // then shows what went wrong.
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2200") || HasCall("StatusUpdate 2201"); }, kUpdateWaitMs));
  EXPECT_EQ(FirmwareStatus(), (std::vector<std::string>{"2100", "2140", "2180", "2200"}));
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  EXPECT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_NE(sim.ReceivedBytes().find(content), std::string::npos) << "the file arrives unchanged and in one piece";
}

TEST_F(FirmwareOnSimulatorTest, UpdateWhoseVersionDiffersAfterTheRestartFails) {
  OpenEnabled();
  const std::string content(3000, 'F');
  const std::string file = MakeFile("RZ240_010203.hx1", content);
  ASSERT_EQ(sim.Control("firmware 010202"), "OK");
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(printer->UpdateFirmware(file), OPOS_SUCCESS);
  ASSERT_TRUE(RestartAfterReceiving(content.size()));
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2200") || HasCall("StatusUpdate 2201"); }, kUpdateWaitMs));
  // The file name promises 010203 but the restarted printer reports 010202, so taking all the
  // bytes is not enough for success.
  EXPECT_EQ(FirmwareStatus(), (std::vector<std::string>{"2100", "2201"}));
}

TEST_F(FirmwareOnSimulatorTest, UpdateOnAPrinterInErrorFailsWithoutSending) {
  OpenEnabled();
  ASSERT_EQ(sim.Control("cover open"), "OK");
  // The update must start with the error already known to the service object, so the test waits
  // for the cover status to arrive first.
  ASSERT_TRUE(PumpUntil([&] { return printer->DeviceState().GetErrorType() != 0; }, kWaitMs));
  ASSERT_EQ(sim.Control("clear"), "OK");
  // The call still succeeds: the failure is reported later through StatusUpdate, not through the
  // return code.
  ASSERT_EQ(printer->UpdateFirmware(MakeFile("fw010203.hx1", std::string(100, 'F'))), OPOS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2201"); }, kUpdateWaitMs));
  EXPECT_EQ(FirmwareStatus(), (std::vector<std::string>{"2100", "2201"}));
  EXPECT_EQ(sim.ReceivedBytes().find(std::string(100, 'F')), std::string::npos);
}

}  // namespace
}  // namespace rz::opos
