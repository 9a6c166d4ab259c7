// NV graphics, the health check and the firmware methods on a LAN printer through the service
// object, and a device of the KM-66D family that connects with the reset alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware_test_files.h"
#include "lan_printer_fixture.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/translate/tests/test_bmp.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kLanWaitMs;

// Covers an update up to its last status, including the printer's restart and the reconnection
// over the LAN.
constexpr DWORD kUpdateWaitMs = 60000;

// Adds temporary files and a test image to the LAN fixture. The tests that enable the device
// disable it again as their last step, after putting back any simulator setting that would disturb
// this, such as held answers or switched-off power.
class LanMethodsTest : public testing::LanPrinterTest {
 protected:
  std::string MakeFile(const std::string& name, const std::string& bytes) { return files_.Make(name, bytes); }
  std::string MakeBmp() {
    testing::BmpShape shape;
    shape.width = 20;
    shape.height = 12;
    shape.bitCount = 8;
    // Gives a checkerboard of two-by-two squares: pixels (0,0) and (1,1) are 0, (2,0) is 1, and
    // (2,2) is 0 again.
    shape.pixel = [](std::int32_t x, std::int32_t y) { return (x / 2 + y / 2) % 2; };
    const auto bytes = testing::MakeBmp(shape);
    // TempFiles takes its content as a string. The iterator pair keeps zero bytes, which a
    // conversion from a C string would stop at.
    return MakeFile("nv.bmp", std::string(bytes.begin(), bytes.end()));
  }
  std::vector<std::string> FirmwareStatus() const { return testing::FirmwareStatusValues(control_->Texts()); }

  testing::TempFiles files_{"lan" + std::to_string(GetCurrentProcessId())};
};

TEST_F(LanMethodsTest, SetBitmapDefinesTheImageInNvMemory) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  // Empties the record after the enable, so the commands searched below come from SetBitmap.
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(printer_->SetBitmap(1, 2, MakeBmp(), -11, -2), OPOS_SUCCESS);
  const std::string commands = sim.RecordedCommands();
  const std::size_t deleted = commands.find(" delete key=");
  const std::size_t defined = commands.find(" define key=");
  ASSERT_NE(defined, std::string::npos) << commands;
  // The delete has to come first, or it would remove the image just defined. A missing delete
  // fails here too, since find then gives npos, which is larger than any position.
  EXPECT_LT(deleted, defined) << commands;

  // The capacity is lowered only now, after the first image went in, so the same picture that was
  // accepted above is refused with extended code 206.
  ASSERT_EQ(sim.Control("nv-capacity 59"), "OK");
  EXPECT_EQ(printer_->SetBitmap(2, 2, MakeBmp(), -11, -1), OPOS_E_EXTENDED) << "the free size read over the LAN";
  EXPECT_EQ(printer_->Properties().ResultCodeExtended, 206);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(LanMethodsTest, CheckHealthFollowsThePrintersPower) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  EXPECT_EQ(printer_->CheckHealth(1), OPOS_SUCCESS) << "right after the enable";
  EXPECT_EQ(printer_->Properties().CheckHealthText, "Internal HCheck : Successful");
  ASSERT_EQ(sim.Control("power off"), "OK");
  // The service object learns of the lost power with a delay, so the health check is repeated
  // until it reports it. The text read next belongs to the last of these calls.
  EXPECT_TRUE(PumpUntil([&] { return printer_->CheckHealth(1) == OPOS_E_NOHARDWARE; }, kLanWaitMs));
  EXPECT_EQ(printer_->Properties().CheckHealthText, "Internal HCheck: OFF/OFFLINE");
  ASSERT_EQ(sim.Control("power on"), "OK");
  // The device stays enabled throughout: the check has to succeed again without a new Enable once
  // the power is back.
  EXPECT_TRUE(PumpUntil([&] { return printer_->CheckHealth(1) == OPOS_SUCCESS; }, kLanWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(LanMethodsTest, CompareFirmwareVersionAsksThePrinter) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  const std::string file = MakeFile("fw010203.hx1", "x");
  // The file remains 010203, so the three printer versions make it older (1), the same (2) and not
  // comparable (5).
  for (const auto& [version, result] : {std::pair{"010204", 1L}, std::pair{"010203", 2L}, std::pair{"020203", 5L}}) {
    ASSERT_EQ(sim.Control(std::string("firmware ") + version), "OK");
    long compared = -1;
    EXPECT_EQ(printer_->CompareFirmwareVersion(file, &compared), OPOS_SUCCESS) << version;
    EXPECT_EQ(compared, result) << version;
  }
  // With the answers held back, the call must end by itself with a timeout instead of waiting for
  // good.
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  long compared = -1;
  EXPECT_EQ(printer_->CompareFirmwareVersion(file, &compared), OPOS_E_TIMEOUT);
  ASSERT_EQ(sim.Control("answers normal"), "OK");
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// The printer restarts with the new firmware for longer than a power-monitor cycle: the monitor
// sees it go and reconnects it, and the version it then reports is the file's.
TEST_F(LanMethodsTest, UpdateFirmwareSendsTheFileAndSeesThePrinterRestart) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  std::string content;
  for (int line = 0; content.size() < 12000; ++line) content += "FIRMWARE LINE " + std::to_string(line) + "\n";
  content.resize(12000);
  const std::string file = MakeFile("RZ240_010203.hx1", content);
  // Set before the update starts, because the version read after the restart is compared with the
  // 010203 in the file's name.
  ASSERT_EQ(sim.Control("firmware 010203"), "OK");
  ASSERT_EQ(sim.Control("restart-time 2500"), "OK");
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(printer_->UpdateFirmware(file), OPOS_SUCCESS);
  // Kept at once, since the OutputComplete event awaited below has to carry the number of this
  // request.
  const long outputId = printer_->Properties().OutputID;
  // The restart may come only when the printer has the whole file. The "0" in front lets an empty
  // answer count as zero instead of making std::stoul throw.
  ASSERT_TRUE(PumpUntil([&] { return std::stoul("0" + sim.Query("received")) >= content.size(); }, kLanWaitMs));
  ASSERT_EQ(sim.Control("restart"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2200") || HasCall("StatusUpdate 2201"); }, kUpdateWaitMs));
  EXPECT_EQ(FirmwareStatus(), (std::vector<std::string>{"2100", "2140", "2180", "2200"}));
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kLanWaitMs));
  EXPECT_NE(sim.ReceivedBytes().find(content), std::string::npos) << "the file arrives unchanged and in one piece";
  // Printing without another Enable shows that the connection made after the restart carries
  // ordinary output again.
  EXPECT_EQ(printer_->PrintNormal(2, "New firmware\n"), OPOS_SUCCESS);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(LanMethodsTest, UpdateFirmwareOnAPrinterThatIsOffFails) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("power off"), "OK");
  // Waits until the service object itself knows that the printer is off, so the update begins in
  // that state.
  ASSERT_TRUE(PumpUntil([&] { return printer_->CheckHealth(1) == OPOS_E_NOHARDWARE; }, kLanWaitMs));
  // Accepted all the same: the result comes later as status 2201, with no progress step after
  // 2100.
  ASSERT_EQ(printer_->UpdateFirmware(MakeFile("RZ240_010203.hx1", std::string(100, 'F'))), OPOS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 2201"); }, kUpdateWaitMs));
  EXPECT_EQ(FirmwareStatus(), (std::vector<std::string>{"2100", "2201"}));
  // The request itself then meets the switched-off printer like any other output.
  EXPECT_TRUE(PumpUntil([&] { return ErrorEventCalled(); }, kLanWaitMs));
  // With the power back, the request that ran into the error can be settled. The state has to be
  // idle before the device is disabled.
  ASSERT_EQ(sim.Control("power on"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return printer_->GetState() == OPOS_S_IDLE; }, kLanWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// A KM-66D LAN printer: the device open is the connection with its reset, and nothing else.
class Km66dLanTest : public testing::LanPrinterTest {
 protected:
  // The model is the only difference from the other LAN tests, so whatever changes in the enable
  // comes from it.
  std::string ModelText() const override { return "VO66RUZA"; }
};

TEST_F(Km66dLanTest, EnablesThroughTheConnectionWithItsReset) {
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  const std::string commands = sim.RecordedCommands();
  EXPECT_NE(commands.find("RESET3"), std::string::npos) << commands;
  // Looked at before anything is printed, so the record holds just what the enable sent: the
  // reset, and no READVARI query.
  EXPECT_EQ(commands.find("READVARI"), std::string::npos) << commands;
  EXPECT_EQ(printer_->PrintNormal(2, "KM-66D receipt\n"), OPOS_SUCCESS);
  // Fetches the record anew, because the copy above was taken before the receipt was printed.
  EXPECT_NE(sim.RecordedCommands().find("KM-66D receipt"), std::string::npos);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

}  // namespace
}  // namespace rz::opos
