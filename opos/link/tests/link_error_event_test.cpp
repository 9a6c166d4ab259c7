// Error events of failed asynchronous output on the serial and the USB link: the
// application's answer acts on every waiting request, and a disable ends the wait.
#include <gtest/gtest.h>

#include "link_output_fixture.h"
#include "opos/link/error_types.h"
#include "pump.h"

namespace rz::opos {
namespace {

struct ErrorAnswerCase {
  LinkKind link;
  std::int32_t answer;
  bool resent;
};

class ErrorAnswerTest : public LinkOutputTest, public ::testing::WithParamInterface<ErrorAnswerCase> {
 protected:
  ErrorAnswerTest() : LinkOutputTest(GetParam().link) {
    sendTimeoutText_ = "20000";  // the waiting requests do not time out meanwhile
  }
};

// Three requests are sent and wait for their answers, which the printer holds back until the
// end; then the cover opens.
TEST_P(ErrorAnswerTest, CoverOpenedMidJobRaisesAnErrorEventWhoseAnswerActsOnEveryWaitingRequest) {
  owner_.HoldErrorAnswers();
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const std::vector<std::int32_t> ids = {Queue({'1', '\n'}, true), Queue({'2', '\n'}, true), Queue({'3', '\n'}, true)};
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("received") == "39"; }, 20000)) << "3 x (2 + 11) bytes";
  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.errorEvents.load() == 1; }, 20000));
  EXPECT_EQ(state_.GetErrorType(), kErrorCoverOpen);
  EXPECT_EQ(link_.Queues().WaitingIds(), ids);

  ASSERT_EQ(sim.Control("cover closed"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return state_.GetErrorType() == kErrorNone; }, 20000));
  ASSERT_TRUE(owner_.Answer(GetParam().answer));
  // The link has acted on the answer: the requests are resent, or no longer wait.
  const std::string sent = GetParam().resent ? "78" : "39";
  ASSERT_TRUE(harness::PumpUntil(
      [&] { return sim.Query("received") == sent && (GetParam().resent || link_.Queues().WaitingIds().empty()); },
      20000));
  // The answers to the first sending come now, those to the resending after them: each
  // request completes once, a cleared one never.
  ASSERT_EQ(sim.Control("answers release"), "OK");
  if (GetParam().resent) {
    ASSERT_TRUE(harness::PumpUntil([&] { return owner_.Completed().size() >= 3; }, 20000));
  }
  harness::PumpFor(1500);
  EXPECT_EQ(owner_.Completed(), GetParam().resent ? ids : std::vector<std::int32_t>{});
  EXPECT_TRUE(link_.Queues().WaitingIds().empty());
  EXPECT_EQ(owner_.errorEvents.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ErrorAnswerTest,
    ::testing::Values(ErrorAnswerCase{LinkKind::kSerial, ErrorAnswer::kRetry, true},
                      ErrorAnswerCase{LinkKind::kSerial, ErrorAnswer::kClear, false},
                      ErrorAnswerCase{LinkKind::kUsb, ErrorAnswer::kRetry, true},
                      ErrorAnswerCase{LinkKind::kUsb, ErrorAnswer::kClear, false}),
    [](const auto& info) {
      return LinkKindName(info.param.link) + (info.param.answer == ErrorAnswer::kRetry ? "Retry" : "Clear");
    });

TEST_P(AnyLinkTest, DisableWhileAnErrorEventIsPendingReturns) {
  owner_.HoldErrorAnswers();
  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return state_.GetErrorType() == kErrorCoverOpen; }, 20000));
  Queue({'X', '\n'}, true);
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.errorEvents.load() == 1; }, 20000));
  const ULONGLONG start = GetTickCount64();
  StopLink();
  EXPECT_LT(GetTickCount64() - start, 10000u);
  EXPECT_TRUE(owner_.Completed().empty());
}

}  // namespace
}  // namespace rz::opos
