/*
 * Exercises the queues between the callers that print and the link that sends. A request enters
 * the normal or the immediate queue and gets an id, the link takes it out, and a request that
 * awaits the printer's answer leaves an entry in the wait queue, from which it can be queued
 * again. Callers that wait for their result do so on a slot, which has to be filled on every path
 * that drops their request. The remaining tests cover the ids as they travel to the printer and
 * back, and the joining of a print block into the bytes to send.
 */
#include "opos/link/output_queues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Requests are told apart by their first byte. They may be cleared unless the caller says
// otherwise.
std::unique_ptr<COutputRequest> BytesRequest(Bytes bytes, bool clearable = true) {
  auto request = std::make_unique<COutputRequest>();
  request->bytes = std::move(bytes);
  request->clearable = clearable;
  return request;
}

// The slot is shared with the test, which can still read the result after the queues have
// destroyed the request.
std::unique_ptr<COutputRequest> SyncRequest(std::shared_ptr<ResultSlot> slot) {
  auto request = BytesRequest({1});
  request->kind = kNotifySync;
  request->slot = std::move(slot);
  return request;
}

// The first byte of each request taken until the queues are empty.
Bytes DrainFirstBytes(OutputQueues& queues) {
  // at(0) throws for a request without bytes, so use this for requests that have some.
  Bytes order;
  while (auto request = queues.TakeNext()) order.push_back(request->bytes.at(0));
  return order;
}

// The wrap goes from 65535 to 1 and skips 0. The largest id is FFFF, which just fits the four
// digits of the process-id request.
TEST(OutputIdTest, CountsFromTwoAndWrapsAfter65535ToOne) {
  OutputIdCounter ids;
  EXPECT_EQ(ids.Next(), 2) << "the counter starts at 1 and is advanced before use";
  ids.Set(65534);
  EXPECT_EQ(ids.Next(), 65535);
  EXPECT_EQ(ids.Next(), 1);
  EXPECT_EQ(ids.Next(), 2);
}

// Seven fixed bytes come first, then four places for the id. With false the id is ignored and the
// places hold spaces, so the length stays the same.
TEST(OutputIdTest, ProcessIdRequestCarriesUpperCaseDigitsOrSpaces) {
  const ProcessIdRequest withId = MakeProcessIdRequest(0xAB1F, true);
  EXPECT_EQ(std::string(withId.begin() + 7, withId.end()), "AB1F");
  EXPECT_EQ(Bytes(withId.begin(), withId.begin() + 7), (Bytes{0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30}));
  const ProcessIdRequest sync = MakeProcessIdRequest(0xAB1F, false);
  EXPECT_EQ(std::string(sync.begin() + 7, sync.end()), "    ");
}

// "001A" is 1 * 16 + 10 = 26. Four spaces, as sent for a request without an id, give no value, so
// such an answer cannot be mistaken for id 0.
TEST(OutputIdTest, AnswerDigitsReadAsHexadecimalInEitherCase) {
  const std::uint8_t upper[4] = {'0', '0', '1', 'A'};
  const std::uint8_t lower[4] = {'f', 'f', 'f', 'f'};
  const std::uint8_t spaces[4] = {' ', ' ', ' ', ' '};
  EXPECT_EQ(OutputIdOfAnswer(upper), 26);
  EXPECT_EQ(OutputIdOfAnswer(lower), 65535);
  EXPECT_EQ(OutputIdOfAnswer(spaces), std::nullopt);
}

// The second argument of Add picks the queue: true is the normal one, false the immediate one.
// Request 3 thus overtakes 1 and 2, although they were added before it.
TEST(OutputQueuesTest, EachQueueIsFirstInFirstOutAndImmediateGoesFirst) {
  OutputQueues queues;
  queues.Add(BytesRequest({1}), true);
  queues.Add(BytesRequest({2}), true);
  queues.Add(BytesRequest({3}), false);
  queues.Add(BytesRequest({4}), true);
  EXPECT_EQ(DrainFirstBytes(queues), (Bytes{3, 1, 2, 4}));
}

// The idle step runs when both queues are found empty; the second call finds a request, so the
// count stays at 1.
TEST(OutputQueuesTest, EmptyQueuesRunTheIdleStepAndGiveNothing) {
  OutputQueues queues;
  int idle = 0;
  EXPECT_EQ(queues.TakeNext([&] { ++idle; }), nullptr);
  queues.Add(BytesRequest({1}), true);
  EXPECT_NE(queues.TakeNext([&] { ++idle; }), nullptr);
  EXPECT_EQ(idle, 1);
}

// Clearing reaches both queues: the synchronous request and number 4 are clearable and go, 1 and 3
// keep their order.
TEST(OutputQueuesTest, ClearOutputKeepsUnclearableInOrderAndFailsDroppedSyncCallers) {
  OutputQueues queues;
  auto slot = std::make_shared<ResultSlot>();
  queues.Add(BytesRequest({1}, false), true);
  queues.Add(SyncRequest(slot), true);
  queues.Add(BytesRequest({3}, false), true);
  queues.Add(BytesRequest({4}), false);
  queues.ClearOutput();
  EXPECT_EQ(slot->Value(), kErrorRequestDropped) << "the caller must not wait for ever";
  EXPECT_EQ(DrainFirstBytes(queues), (Bytes{1, 3}));
}

// Unlike ClearOutput, this also drops requests marked as not clearable.
TEST(OutputQueuesTest, DiscardDropsEverythingAndFailsSyncCallers) {
  OutputQueues queues;
  auto slot = std::make_shared<ResultSlot>();
  queues.Add(BytesRequest({1}, false), true);
  queues.Add(SyncRequest(slot), false);
  queues.DiscardQueued();
  EXPECT_EQ(slot->Value(), kErrorRequestDropped);
  EXPECT_EQ(queues.TakeNext(), nullptr);
}

// The id returned by Add is the handle for withdrawing. Once TakeNext has handed a request out,
// the queues no longer own it and Withdraw has to report false; the caller must then reckon with
// its being sent.
TEST(OutputQueuesTest, WithdrawTakesOneQueuedRequestOutOfEitherQueueUntilItIsTaken) {
  OutputQueues queues;
  const std::int32_t first = queues.Add(BytesRequest({1}), true);
  const std::int32_t second = queues.Add(BytesRequest({2}), true);
  const std::int32_t immediate = queues.Add(BytesRequest({3}), false);
  EXPECT_TRUE(queues.Withdraw(second));
  EXPECT_TRUE(queues.Withdraw(immediate));
  EXPECT_FALSE(queues.Withdraw(immediate)) << "withdrawn once";
  ASSERT_NE(queues.TakeNext(), nullptr);
  EXPECT_FALSE(queues.Withdraw(first)) << "taken by the link";
  EXPECT_EQ(queues.TakeNext(), nullptr);
}

// Each request is taken and destroyed before the next is added, so the wait entry must hold its
// own copy of the bytes. The retry empties the wait queue, returns how many it moved and puts them
// ahead of request 99. They keep ids 2 to 4, so a later answer still finds its request.
TEST(OutputQueuesTest, RetryQueuesWaitingRequestsOldestFirstAheadOfImmediateWithTheirIds) {
  OutputQueues queues;
  for (std::uint8_t first : {10, 11, 12}) {
    queues.Add(BytesRequest({first}), true);
    auto taken = queues.TakeNext();
    taken->wantsCompletion = true;
    queues.AddWaitEntry(*taken, 0);
  }
  queues.Add(BytesRequest({99}), false);
  EXPECT_EQ(queues.RetryWaitQueue(), 3);
  EXPECT_TRUE(queues.WaitingIds().empty());
  std::vector<std::int32_t> ids;
  Bytes order;
  while (auto request = queues.TakeNext()) {
    ids.push_back(request->outputId);
    order.push_back(request->bytes.at(0));
  }
  EXPECT_EQ(order, (Bytes{10, 11, 12, 99}));
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 4, 5}));
}

// An id may wait twice: 7 has the stamps 100 and 300. Destroying 7 removes the entry of 100,
// leaving 8 and then the younger 7. A new stamp is accepted for the last entry alone, so 8 is
// refused and 7 goes from 300 to 500.
TEST(OutputQueuesTest, WaitEntriesAreRemovedOldestFirstAndRestampedOnlyWhenNewest) {
  OutputQueues queues;
  COutputRequest request;
  request.outputId = 7;
  queues.AddWaitEntry(request, 100);
  request.outputId = 8;
  queues.AddWaitEntry(request, 200);
  request.outputId = 7;
  queues.AddWaitEntry(request, 300);
  EXPECT_EQ(queues.OldestWaiting()->stamp, 100u);
  EXPECT_FALSE(queues.RestampNewest(8, 400)) << "8 is not the newest";
  EXPECT_TRUE(queues.DestroyWaitEntry(7));
  EXPECT_EQ(queues.WaitingIds(), (std::vector<std::int32_t>{8, 7}));
  EXPECT_EQ(queues.OldestWaiting()->stamp, 200u);
  EXPECT_TRUE(queues.RestampNewest(7, 500));
  EXPECT_FALSE(queues.DestroyWaitEntry(42)) << "an id that waits for nothing";
  queues.ClearWaitQueue();
  EXPECT_FALSE(queues.OldestWaiting());
}

// A receipt station stand-in: mode 1 gives each item the bytes "<code>" and sets the total.
int RawCallback(int mode, CPrintData& block) {
  // Calls in other modes leave the block untouched.
  if (mode != kCallbackTranslate) return 0;
  for (auto& item : block.items) {
    // A firmware item keeps its data, since that is the name to be handed on.
    if (item.code != kFirmwareItemCode) item.data.assign(1, static_cast<std::uint8_t>(item.code));
  }
  // The items' sizes have just changed, so the total has to be counted anew.
  block.RecountTotal();
  return 0;
}

// The callback turns codes 1 and 2 into one byte each. The firmware item adds nothing to the
// joined bytes; its 2000 characters reach the handler cut to the limit.
TEST(OutputQueuesTest, PrepareBytesJoinsItemsInOrderAndHandsFirmwareNamesOn) {
  auto block = CreatePrintData(2, nullptr, RawCallback);
  block->Append(1, {});
  block->Append(kFirmwareItemCode, Bytes(2000, 'f'));
  block->Append(2, {});
  COutputRequest request;
  request.block = std::move(block);
  std::string firmware;
  ASSERT_TRUE(OutputQueues::PrepareBytes(request, [&](const std::string& name) { firmware = name; }));
  EXPECT_EQ(request.bytes, (Bytes{1, 2}));
  EXPECT_EQ(firmware.size(), kFirmwareNameLimit);
}

// An empty result has two meanings. With total 0 the call succeeds without bytes; a block whose
// total is 2 but which holds nothing except a firmware name gives false. The callback is removed
// there so that no translation recounts the total set by hand.
TEST(OutputQueuesTest, PrepareBytesOfAnEmptyOrFirmwareOnlyBlock) {
  COutputRequest empty;
  empty.block = CreatePrintData(2, nullptr, RawCallback);
  EXPECT_TRUE(OutputQueues::PrepareBytes(empty, {})) << "total 0: the process-id request goes alone";
  EXPECT_TRUE(empty.bytes.empty());

  COutputRequest firmwareOnly;
  firmwareOnly.block = CreatePrintData(2, nullptr, RawCallback);
  firmwareOnly.block->Append(kFirmwareItemCode, Bytes{'a', 'b'});
  firmwareOnly.block->total = 2;
  firmwareOnly.block->callback = nullptr;
  EXPECT_FALSE(OutputQueues::PrepareBytes(firmwareOnly, {})) << "nothing to send";
}

// A wait that runs out gives kPending and leaves the slot open. The first Store wins and later
// ones return false, so 3 is read whether the thread stores before or after the wait begins. The
// join comes first so that both stores are done when Value is checked.
TEST(ResultSlotTest, AWaitingCallerWakesWhenTheResultIsStoredAndKeepsTheFirst) {
  ResultSlot slot;
  EXPECT_EQ(slot.WaitFor(std::chrono::milliseconds(1)), ResultSlot::kPending);
  std::thread link([&] {
    EXPECT_TRUE(slot.Store(3));
    EXPECT_FALSE(slot.Store(0));
  });
  EXPECT_EQ(slot.WaitFor(std::chrono::minutes(1)), 3) << "woken by the store, not by the limit";
  link.join();
  EXPECT_EQ(slot.Value(), 3);
}

}  // namespace
}  // namespace rz::opos
