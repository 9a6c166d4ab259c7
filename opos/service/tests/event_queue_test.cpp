/*
 * Exercises the event queue by itself, with no window or threads. A record is added, StartDelivery
 * puts the head in flight and returns a nonzero cookie, TakeInFlight hands the record over for
 * that cookie, and FinishDelivery lets the next one start. Error records also share an ErrorAnswer
 * with whoever waits for it, so the tests can see how a record that was dropped got answered.
 */
#include "opos/service/event_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rz::opos {
namespace {

std::unique_ptr<COPOSEvent> OutputComplete(std::int32_t id) { return std::make_unique<COutputCompleteEvent>(id); }

// `answer` shares ownership with the record, so it can still be read after the queue has destroyed
// the record.
std::unique_ptr<CErrorEventExt> ErrorRecord(std::shared_ptr<ErrorAnswer>& answer, std::int32_t locus = OPOS_EL_OUTPUT) {
  auto record = std::make_unique<CErrorEventExt>(114, 201, 2, "Cover Open");
  record->ErrorLocus = locus;
  answer = record->answer;
  return record;
}

// The cast is unchecked: the record must be non-null and an output-complete event.
std::int32_t OutputIdOf(const EventQueue::Record& record) {
  return static_cast<const COutputCompleteEvent&>(*record).OutputID;
}

TEST(EventQueueTest, OneRecordInFlightAtATimeInOrder) {
  EventQueue queue;
  queue.Add(OutputComplete(1));
  queue.Add(OutputComplete(2));
  const std::uint32_t first = queue.StartDelivery();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(queue.StartDelivery(), 0u) << "the first is still in flight";
  EXPECT_EQ(queue.TakeInFlight(first + 1), nullptr) << "a cookie that names nothing";
  auto record = queue.TakeInFlight(first);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(OutputIdOf(record), 1);
  EXPECT_EQ(queue.TakeInFlight(first), nullptr) << "taken once only";
  // Taking the record does not free the slot, so an event whose handler is still running holds
  // back the next.
  EXPECT_EQ(queue.StartDelivery(), 0u) << "still in flight until finished";
  queue.FinishDelivery(first);
  const std::uint32_t second = queue.StartDelivery();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(OutputIdOf(queue.TakeInFlight(second)), 2);
}

// The setters return whether delivery may go on. Lifting FreezeEvents still gives false because
// COFreezeEvents is on; lifting that one too gives true.
TEST(EventQueueTest, EitherFreezeHoldsDeliveryBack) {
  EventQueue queue;
  queue.Add(OutputComplete(1));
  EXPECT_FALSE(queue.SetFreezeEvents(true));
  EXPECT_EQ(queue.StartDelivery(), 0u);
  EXPECT_FALSE(queue.SetCOFreezeEvents(true));
  EXPECT_FALSE(queue.SetFreezeEvents(false));
  EXPECT_EQ(queue.StartDelivery(), 0u);
  EXPECT_TRUE(queue.SetCOFreezeEvents(false));
  EXPECT_NE(queue.StartDelivery(), 0u);
}

TEST(EventQueueTest, HoldsAnErrorOnlyWhileOneIsQueued) {
  EventQueue queue;
  std::shared_ptr<ErrorAnswer> answer;
  queue.Add(OutputComplete(1));
  EXPECT_FALSE(queue.HoldsError());
  queue.Add(ErrorRecord(answer));
  EXPECT_TRUE(queue.HoldsError());
  EXPECT_TRUE(queue.FlushOutputErrorEvents());
  EXPECT_FALSE(queue.HoldsError());
}

// Record 1 comes out again ahead of record 2, so a delivery that could not be handed over loses
// neither the event nor the order.
TEST(EventQueueTest, CancelledDeliveryGoesBackToTheHead) {
  EventQueue queue;
  queue.Add(OutputComplete(1));
  queue.Add(OutputComplete(2));
  const std::uint32_t cookie = queue.StartDelivery();
  queue.CancelDelivery(cookie);
  EXPECT_FALSE(queue.InFlight());
  EXPECT_EQ(OutputIdOf(queue.TakeInFlight(queue.StartDelivery())), 1);
}

// Of five records one survives, the error with locus 2, and its answer stays pending. The purged
// output error is answered clear, so its waiter is released.
TEST(EventQueueTest, PurgeKeepsOnlyErrorsOfAnotherLocus) {
  EventQueue queue;
  std::shared_ptr<ErrorAnswer> output, other;
  queue.Add(std::make_unique<CStatusUpdateEvent>(25));
  queue.Add(ErrorRecord(output));
  queue.Add(std::make_unique<CDirectIOEvent>(101, 1, ""));
  queue.Add(ErrorRecord(other, 2));
  queue.Add(OutputComplete(3));
  queue.PurgeOutputEvents();
  EXPECT_EQ(queue.Size(), 1u);
  EXPECT_EQ(output->Value(), ErrorAnswer::kClear);
  EXPECT_EQ(other->Value(), ErrorAnswer::kPending);
}

// Narrower than the purge: the output-complete record stays queued. The result tells whether an
// error was dropped, hence false on the empty queue.
TEST(EventQueueTest, FlushAnswersOutputErrorsAndKeepsTheRest) {
  EventQueue queue;
  EXPECT_FALSE(queue.FlushOutputErrorEvents());
  std::shared_ptr<ErrorAnswer> output;
  queue.Add(OutputComplete(1));
  queue.Add(ErrorRecord(output));
  EXPECT_TRUE(queue.FlushOutputErrorEvents());
  EXPECT_EQ(output->Value(), ErrorAnswer::kClear);
  EXPECT_EQ(queue.Size(), 1u);
}

TEST(EventQueueTest, FirstAnswerWinsAndDeletionAnswersClear) {
  std::shared_ptr<ErrorAnswer> answer;
  {
    // Destroying the record at the end of this block also tries to answer clear, but the retry
    // given first stands.
    auto record = ErrorRecord(answer);
    EXPECT_TRUE(record->answer->Give(ErrorAnswer::kRetry));
    EXPECT_FALSE(record->answer->Give(ErrorAnswer::kClear));
  }
  EXPECT_EQ(answer->Value(), ErrorAnswer::kRetry);
  {
    EventQueue queue;
    // ErrorRecord points `answer` at a new pending answer, so the clear read below belongs to this
    // record.
    queue.Add(ErrorRecord(answer));
    queue.Clear();
    EXPECT_EQ(answer->Value(), ErrorAnswer::kClear);
  }
}

}  // namespace
}  // namespace rz::opos
