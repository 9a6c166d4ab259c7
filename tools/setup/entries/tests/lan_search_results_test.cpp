/*
 * Pins how raw search records become a list of printers, which texts count as addresses, and how a
 * fixed number of address slots is filled and freed.
 */
#include "lan_search_results.h"

#include <gtest/gtest.h>

#include "kwlink/kw_records.h"

namespace rz::setup {
namespace {

TEST(LanSearchResults, RecordsWithinCountBufferAndAddressForm) {
  std::vector<std::uint8_t> buffer(4 * kwlink::kSearchRecordSize);
  const char* addresses[] = {"192.168.0.20", "10.0.0.1\\x", "256.1.1.1", "10.0.0.2"};
  for (int i = 0; i < 4; ++i) {
    kwlink::WriteSearchRecord({addresses[i], "eth" + std::to_string(i), ""},
                              buffer.data() + i * kwlink::kSearchRecordSize);
  }
  // The claimed count of 1000 is cut to the four records in the buffer, and two of these have
  // malformed addresses.
  auto found = ReadSearchResults(buffer.data(), buffer.size(), 1000);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].address, "192.168.0.20");
  EXPECT_EQ(found[1].ethernet, "eth3");
  // One byte less leaves three whole records, of which only the first has a valid address.
  EXPECT_EQ(ReadSearchResults(buffer.data(), buffer.size() - 1, 4).size(), 1u);
  EXPECT_TRUE(ReadSearchResults(buffer.data(), buffer.size(), -5).empty());
}

TEST(LanSearchResults, DottedQuad) {
  for (const char* good : {"0.0.0.0", "255.255.255.255", "192.168.0.20"}) EXPECT_TRUE(IsDottedQuad(good)) << good;
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", "0001.2.3.4", "1..2.3", "a.b.c.d", "..\\x",
                          "1.2.3.256"}) {
    EXPECT_FALSE(IsDottedQuad(bad)) << bad;
  }
}

TEST(LanSearchResults, AddressSlots) {
  LanAddressSlots slots;
  EXPECT_TRUE(slots.Add("1.1.1.1"));
  EXPECT_TRUE(slots.Add("1.1.1.2"));
  EXPECT_TRUE(slots.Remove("1.1.1.1"));
  EXPECT_FALSE(slots.Remove("1.1.1.1"));
  EXPECT_TRUE(slots.Add("1.1.1.3"));
  // The new address took the freed first slot, so the order is that of the slots, not of adding.
  EXPECT_EQ(slots.Addresses(), (std::vector<std::string>{"1.1.1.3", "1.1.1.2"}));
  // Two slots are in use, so the loop fills the rest; equal addresses may repeat.
  for (int i = 2; i < LanAddressSlots::kSlots; ++i) EXPECT_TRUE(slots.Add("2.2.2.2"));
  EXPECT_FALSE(slots.Add("3.3.3.3"));
}

}  // namespace
}  // namespace rz::setup
