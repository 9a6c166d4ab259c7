/*
 * Drives Output against a sink that records or refuses writes. Small buffer capacities make it
 * fill at known points, and the bytes recorded are then compared with the bytes put in. The cases
 * cover ordering, writes larger than the buffer, a failure that sticks, a missing sink and the
 * copy to a page store.
 */
#include <gtest/gtest.h>

#include "output.h"
#include "test_support.h"

namespace rz::cmnd {
namespace {

using testing::Bytes;
using testing::RecordingSink;

Bytes Pattern(size_t n) {
  Bytes b(n);
  // Seven is odd, so the byte values repeat only after 256 elements, and a lost or swapped piece
  // shows up in the comparison.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7);
  return b;
}

TEST(Output, BuffersUntilFullOrFlushedAndKeepsOrder) {
  RecordingSink sink;
  Output out(&sink, nullptr, 16);
  const Bytes data = Pattern(40);
  ASSERT_TRUE(out.Put(std::span(data).first(10)));
  EXPECT_EQ(sink.writes, 0);
  ASSERT_TRUE(out.Put(std::span(data).subspan(10, 25)));  // fills, flushes, writes through
  ASSERT_TRUE(out.Put(std::span(data).subspan(35)));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(sink.written, data);
  EXPECT_EQ(out.Pending(), 0u);
}

TEST(Output, LargeWriteGoesThroughInBufferSizedPieces) {
  RecordingSink sink;
  Output out(&sink, nullptr, 0xFFFF);
  const Bytes data = Pattern(3 * 0xFFFF + 5);
  ASSERT_TRUE(out.Put(data));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(sink.written, data);
  // Three full pieces of 0xFFFF bytes, then the 5 left over at the flush.
  EXPECT_EQ(sink.writes, 4);
}

TEST(Output, FailedWriteStopsAllFurtherOutput) {
  RecordingSink sink;
  // Write 0 succeeds and write 1 fails, so only the first 8 bytes are recorded.
  sink.failFrom = 1;
  Output out(&sink, nullptr, 8);
  const Bytes data = Pattern(8);
  EXPECT_TRUE(out.Put(data));
  EXPECT_FALSE(out.Put(data));  // flushes the first, then the written-through piece fails
  EXPECT_TRUE(out.Failed());
  EXPECT_FALSE(out.Put(data));
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(sink.written, data);
}

TEST(Output, NoPrinterIsAnError) {
  Output out(nullptr, nullptr, 8);
  EXPECT_TRUE(out.Flush()) << "nothing to write yet";
  EXPECT_TRUE(out.Put({1, 2}));
  EXPECT_FALSE(out.Flush());
  EXPECT_TRUE(out.Failed());
}

TEST(Output, PageCopyGetsFlushedBytesWhileOn) {
  RecordingSink sink;
  testing::MemoryPages pages;
  Output out(&sink, &pages, 8);
  // Put before copying is on, yet expected in the page: the copy is taken at the flush, not at
  // Put.
  ASSERT_TRUE(out.Put({1}));
  out.SetCopyToPage(true);
  out.SetPageOpen(pages.Begin(1));
  ASSERT_TRUE(out.Put({2}));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(pages.pages[1], (Bytes{1, 2}));
  EXPECT_EQ(sink.written, (Bytes{1, 2}));
}

}  // namespace
}  // namespace rz::cmnd
