// The output path of the serial, the USB and the parallel link against the printer simulator.
#include <gtest/gtest.h>

#include "link_output_fixture.h"
#include "opos/link/error_types.h"
#include "opos/service/result_codes.h"
#include "pump.h"

namespace rz::opos {
namespace {

// The output path on every kind of link.
class OutputLinkTest : public AnyLinkTest {};

TEST_P(OutputLinkTest, SynchronousRequestIsAnsweredAndTimesOutWhenTheAnswerIsHeld) {
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(SyncSend({'B', '\n'}), kErrorTimeout);
  EXPECT_GE(GetTickCount64() - start, 1400u);
  EXPECT_EQ(MapErrorToResultCode(kErrorTimeout).resultCode, OPOS_E_TIMEOUT);
}

TEST_P(OutputLinkTest, AsynchronousRequestsCompleteInOrderAndIdsWrap) {
  link_.SetOutputIdCounter(65534);
  const std::vector<std::int32_t> ids = {Queue({'1', '\n'}, true), Queue({'2', '\n'}, true), Queue({'3', '\n'}, true)};
  EXPECT_EQ(ids, (std::vector<std::int32_t>{65535, 1, 2}));
  EXPECT_TRUE(harness::PumpUntil([&] { return owner_.Completed().size() == 3; }, 20000));
  EXPECT_EQ(owner_.Completed(), ids);
}

class EarlierAnswerTest : public AnyLinkTest {
 protected:
  EarlierAnswerTest() { sendTimeoutText_ = "5000"; }
};

// The printer answers an asynchronous request while a synchronous one that it has not worked
// off yet waits: that answer completes the asynchronous request and does not end the wait.
TEST_P(EarlierAnswerTest, SynchronousRequestIsNotEndedByAnEarlierRequestsAnswer) {
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const std::int32_t id = Queue({'1', '\n'}, true);
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("received") == "13"; }, 20000));
  ASSERT_EQ(sim.Control("input stall"), "OK");
  auto slot = std::make_shared<ResultSlot>();
  ASSERT_NE(Queue({'2', '\n'}, false, slot), 0);
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("received") == "26"; }, 20000));
  ASSERT_EQ(sim.Control("answers release"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.Completed().size() == 1; }, 20000));
  EXPECT_EQ(owner_.Completed().front(), id);
  ASSERT_TRUE(harness::PumpUntil([&] { return slot->Value() != ResultSlot::kPending; }, 20000));
  EXPECT_EQ(slot->Value(), kErrorTimeout) << "the synchronous request's own answer never came";
  ASSERT_EQ(sim.Control("input normal"), "OK");
}

INSTANTIATE_TEST_SUITE_P(Links, EarlierAnswerTest,
                         ::testing::Values(LinkKind::kSerial, LinkKind::kUsb, LinkKind::kParallel),
                         [](const auto& info) { return LinkKindName(info.param); });

// The power and error-event cases of the other files of this program.
INSTANTIATE_TEST_SUITE_P(Links, AnyLinkTest, ::testing::Values(LinkKind::kSerial, LinkKind::kUsb),
                         [](const auto& info) { return LinkKindName(info.param); });

INSTANTIATE_TEST_SUITE_P(Links, OutputLinkTest,
                         ::testing::Values(LinkKind::kSerial, LinkKind::kUsb, LinkKind::kParallel),
                         [](const auto& info) { return LinkKindName(info.param); });

// A request of `dataBytes` goes out (with its 11-byte process-id request) in pieces of the
// link's size, and the printer receives every byte.
struct PieceCase {
  LinkKind link;
  std::size_t dataBytes;
  std::vector<std::size_t> pieces;
};

class PieceTest : public LinkOutputTest, public ::testing::WithParamInterface<PieceCase> {
 protected:
  PieceTest() : LinkOutputTest(GetParam().link) {}
};

TEST_P(PieceTest, LongRequestGoesOutInPiecesOfTheLinksSize) {
  ClearPieces();
  EXPECT_EQ(SyncSend(PrintableBytes(GetParam().dataBytes)), kErrorNone);
  EXPECT_EQ(Pieces(), GetParam().pieces);
  EXPECT_EQ(sim.Query("received"), std::to_string(GetParam().dataBytes + 11));
}

INSTANTIATE_TEST_SUITE_P(Links, PieceTest,
                         ::testing::Values(PieceCase{LinkKind::kSerial, 2489, {1024, 1024, 452}},
                                           PieceCase{LinkKind::kUsb, 4989, {2048, 2048, 904}},
                                           PieceCase{LinkKind::kParallel, 2489, {1024, 1024, 452}}),
                         [](const auto& info) { return LinkKindName(info.param.link); });

TEST_F(SerialLinkTest, ClosedPortDropsQueuedRequestsAndRefusesNewOnes) {
  link_.StopThreads();
  started_ = false;
  auto waiting = std::make_shared<ResultSlot>();
  ASSERT_NE(Queue({'A', '\n'}, false, waiting), 0);
  link_.ClosePort();
  EXPECT_EQ(waiting->Value(), kErrorRequestDropped) << "the caller does not wait for ever";
  EXPECT_EQ(Queue({'B'}, false, std::make_shared<ResultSlot>()), 0);
}

}  // namespace
}  // namespace rz::opos
