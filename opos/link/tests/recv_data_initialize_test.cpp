// The drop of stale data at enable on the USB and the parallel link: what the printer sent
// before is read once, logged and not acted on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "link_output_fixture.h"
#include "opos/link/status_block.h"
#include "pump.h"

namespace rz::opos {
namespace {

class StaleDataTest : public AnyLinkTest {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    logPath_ = std::string(temp) + "rz_stale_" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(logPath_.c_str());
    ASSERT_TRUE(log_.SetFileName(logPath_));
    log_.SetLogLevel(kLogInfo);
    AnyLinkTest::SetUp();
  }
  void TearDown() override {
    AnyLinkTest::TearDown();
    DeleteFileA(logPath_.c_str());
  }
  std::string LogText() const {
    std::ifstream in(logPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The log is written in the ANSI code page of its Japanese texts.
  static std::string InLogCodePage(const std::string& utf8) {
    wchar_t wide[256] = {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide, 256);
    char text[512] = {};
    WideCharToMultiByte(932, 0, wide, n, text, sizeof text, nullptr, nullptr);
    return text;
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  std::string logPath_;
};

// Five status blocks (20 bytes) wait while nobody reads: the one 16-byte read takes the four
// cover blocks, and only the drawer block after them reaches the link.
TEST_P(StaleDataTest, WaitingBytesAreReadOnceLoggedAndDropped) {
  StopLinkThreads();
  for (const char* command : {"cover open", "cover closed", "cover open", "cover closed", "drawer open"}) {
    ASSERT_EQ(sim.Control(command), "OK");
  }
  harness::PumpFor(300);  // the simulator has sent them: let them reach the terminal
  link_.RecvDataInisitlaize();
  const std::string log = LogText();
  EXPECT_EQ(Count(log, InLogCodePage("起動前受信データ")), 1u) << log;
  EXPECT_NE(log.find("RecvDataInisitlaize"), std::string::npos) << log;
  // Cover open (0x3C) and closed (0x14) twice, and no second row.
  EXPECT_NE(log.find("0000 : 3C 00 00 0F 14 00 00 0F 3C 00 00 0F 14 00 00 0F"), std::string::npos) << log;
  EXPECT_EQ(log.find("0010 :"), std::string::npos) << log;

  StartLinkThreads();
  EXPECT_TRUE(harness::PumpUntil([&] { return link_.SharedPort().GetDrawerState() == 1; }, 10000))
      << "the block after the stale ones is read";
  EXPECT_EQ(SyncSend({'A', '\n'}), 0);
  const auto updates = owner_.StatusUpdates();
  EXPECT_EQ(std::count(updates.begin(), updates.end(), kStatusCoverOpen), 0) << "the stale blocks were not acted on";
}

TEST_P(StaleDataTest, NothingWaitingReadsNothing) {
  StopLinkThreads();
  link_.RecvDataInisitlaize();
  EXPECT_EQ(LogText().find(InLogCodePage("起動前受信データ")), std::string::npos);
  EXPECT_NE(link_.PortHandle(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, StaleDataTest, ::testing::Values(LinkKind::kUsb, LinkKind::kParallel),
                         [](const auto& info) { return LinkKindName(info.param); });

}  // namespace
}  // namespace rz::opos
