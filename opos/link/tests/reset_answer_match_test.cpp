/*
 * Feeds byte sequences to the two answer matchers and notes for each byte whether Feed took it.
 * The rows show how the two differ: the RESET3 answer 3B 33 00 may have other bytes between its
 * own, while the power-on notice 3B 31 00 must come unbroken.
 */
#include "opos/link/reset_answer_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::opos {
namespace {

struct MatchCase {
  const char* name;
  bool notice;  // the power-on notice, else the RESET3 answer
  std::vector<std::uint8_t> bytes;
  bool complete;
  std::string taken;  // per byte: '+' part of the answer, '-' dropped
};

class AnswerMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AnswerMatchTest, FindsTheAnswer) {
  const MatchCase& c = GetParam();
  AnswerMatch match = c.notice ? PowerOnNoticeMatch() : Reset3AnswerMatch();
  std::string taken;
  for (std::uint8_t byte : c.bytes) taken += match.Feed(byte) ? '+' : '-';
  EXPECT_EQ(match.Complete(), c.complete);
  EXPECT_EQ(taken, c.taken);
}

// A repeated 3B tells the matchers apart. RESET3 drops it and keeps its place, giving "+-++"; the
// notice takes it as a new start, so 3B 31 3B 31 00 gives five '+' for a three-byte answer. A
// foreign 12 after 3B 31 loses the notice's place, and the 00 that follows is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerMatchTest,
    ::testing::Values(
        MatchCase{"Reset3Plain", false, {0x3B, 0x33, 0x00}, true, "+++"},
        MatchCase{"Reset3SecondSemicolonDropped", false, {0x3B, 0x3B, 0x33, 0x00}, true, "+-++"},
        MatchCase{"Reset3StatusBytesBetween", false, {0x12, 0x3B, 0x10, 0x33, 0x14, 0x00}, true, "-+-+-+"},
        MatchCase{"Reset3Unfinished", false, {0x3B, 0x33}, false, "++"},
        MatchCase{"Reset3NothingAfterComplete", false, {0x3B, 0x33, 0x00, 0x3B}, true, "+++-"},
        MatchCase{"NoticePlain", true, {0x3B, 0x31, 0x00}, true, "+++"},
        MatchCase{"NoticeSecondSemicolonRestarts", true, {0x3B, 0x3B, 0x31, 0x00}, true, "++++"},
        MatchCase{"NoticeTwice", true, {0x3B, 0x31, 0x3B, 0x31, 0x00}, true, "+++++"},
        MatchCase{"NoticeBrokenByAStatusByte", true, {0x3B, 0x31, 0x12, 0x00}, false, "++--"},
        MatchCase{"NoticeNotTheResetAnswer", true, {0x3B, 0x33, 0x00}, false, "+--"},
        MatchCase{"NoticeAfterGarbage", true, {0x10, 0x14, 0x3B, 0x31, 0x00}, true, "--+++"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::opos
