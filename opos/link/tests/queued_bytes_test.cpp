/*
 * Runs QueuedBytes on scripted reads: each test gives it a read callback, takes bytes one at a
 * time through Next and checks what comes out. FakePort backs the tests that need real data and is
 * captured by reference, so a test can look at it or refill it between calls.
 */
#include "opos/link/queued_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace rz::opos {
namespace {

// A port that holds `waiting` and gives at most `perRead` bytes a read.
struct FakePort {
  std::deque<std::uint8_t> waiting;
  std::size_t perRead = QueuedBytes::kCapacity;
  int reads = 0;

  std::size_t Read(std::uint8_t* buffer, std::size_t capacity) {
    ++reads;
    // With nothing waiting the count is 0, which ends TakeAll. Five bytes at perRead 2 leave in
    // reads of 2, 2 and 1, and a fourth read gives 0.
    const std::size_t count = std::min({waiting.size(), capacity, perRead});
    std::copy_n(waiting.begin(), count, buffer);
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
  }
};

std::vector<std::uint8_t> TakeAll(QueuedBytes& bytes) {
  std::vector<std::uint8_t> taken;
  for (std::uint8_t byte = 0; bytes.Next(&byte);) taken.push_back(byte);
  return taken;
}

TEST(QueuedBytesTest, HandsOutWhatOneReadBroughtInOrderBeforeReadingAgain) {
  FakePort port{{0x37, 0x22, 0x20, 0x20, 0x20, 0x20, 0x00}};
  QueuedBytes bytes([&](std::uint8_t* buffer, std::size_t capacity) { return port.Read(buffer, capacity); });
  EXPECT_EQ(TakeAll(bytes), (std::vector<std::uint8_t>{0x37, 0x22, 0x20, 0x20, 0x20, 0x20, 0x00}));
  EXPECT_EQ(port.reads, 2) << "one read for the answer, one that found nothing";
}

TEST(QueuedBytesTest, ReadsAgainWhenThePortGaveOnlyPart) {
  FakePort port{{1, 2, 3, 4, 5}, 2};
  QueuedBytes bytes([&](std::uint8_t* buffer, std::size_t capacity) { return port.Read(buffer, capacity); });
  EXPECT_EQ(TakeAll(bytes), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(QueuedBytesTest, DropForgetsWhatWasReadAndNotHandedOut) {
  FakePort port{{1, 2, 3}};
  QueuedBytes bytes([&](std::uint8_t* buffer, std::size_t capacity) { return port.Read(buffer, capacity); });
  std::uint8_t byte = 0;
  ASSERT_TRUE(bytes.Next(&byte));
  // The one read took 1, 2 and 3 from the port and Next handed out 1, so 2 and 3 exist only inside
  // QueuedBytes when they are dropped.
  bytes.Drop();
  port.waiting = {9};
  EXPECT_EQ(TakeAll(bytes), (std::vector<std::uint8_t>{9}));
}

TEST(QueuedBytesTest, AReadClaimingMoreThanTheBufferIsCut) {
  QueuedBytes bytes([](std::uint8_t*, std::size_t capacity) { return capacity + 10; });
  std::size_t count = 0;
  // This source never runs dry, so the loop needs its own bound: it stops at kCapacity + 1, a
  // count that only a second read can reach.
  for (std::uint8_t byte = 0; count <= QueuedBytes::kCapacity && bytes.Next(&byte);) ++count;
  EXPECT_EQ(count, QueuedBytes::kCapacity + 1) << "the buffer is handed out, then read again";
}

}  // namespace
}  // namespace rz::opos
