// Print text on a Chinese system (this program runs with ANSI code page 936): double-byte
// characters reach the printer as they are; the Kanji-mode pass belongs to CharacterSet 932
// under the Japanese settings only.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printer_on_simulator.h"

namespace rz::opos {
namespace {

class ChineseSystemTest : public testing::PrinterOnSimulatorTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 936u) << "the test runs under a Chinese locale";
    PrinterOnSimulatorTest::SetUp();
  }
  void Enabled() {
    OpenOnSimulator();
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
};

const std::string kText = "A\xB0\xA1\xD6\xD0 B";

TEST_F(ChineseSystemTest, PrintImmediateSendsDoubleByteTextUnchanged) {
  Enabled();
  ASSERT_EQ(printer->PrintImmediate(2, kText + "\n"), OPOS_SUCCESS);
  const std::string received = sim.ReceivedBytes();
  EXPECT_NE(received.find(kText + "\n"), std::string::npos) << received;
  EXPECT_EQ(received.find("\x1c&"), std::string::npos) << "no Kanji mode";
}

TEST_F(ChineseSystemTest, LogoTextIsKeptUnchanged) {
  Enabled();
  ASSERT_EQ(printer->SetLogo(1, kText + "\n"), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "\x1b|tL"), OPOS_SUCCESS);
  const std::string received = sim.ReceivedBytes();
  EXPECT_NE(received.find(kText + "\n"), std::string::npos) << received;
}

}  // namespace
}  // namespace rz::opos
