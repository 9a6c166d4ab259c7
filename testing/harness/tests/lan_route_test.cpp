// Every test process gets LAN addresses of its own that a host address check accepts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lan_route.h"

namespace rz::harness {
namespace {

int LastNumber(const std::string& address) { return std::stoi(address.substr(address.rfind('.') + 1)); }

TEST(LanAddressTest, ProcessIdsGiveDistinctAddressesNeverEndingInZeroOr255) {
  std::set<std::string> seen;
  for (unsigned long pid = 0; pid < 260096; pid += 4) {
    const std::string address = LanAddressOf(pid, 2);
    const int last = LastNumber(address);
    ASSERT_TRUE(last >= 1 && last <= 254) << pid << ": " << address;
    ASSERT_TRUE(seen.insert(address).second) << pid << ": " << address;
  }
  EXPECT_EQ(LanAddressOf(512, 0).rfind("10.0.", 0), 0u);
  EXPECT_NE(LanAddressOf(512, 0), LanAddressOf(512, 1));
}

}  // namespace
}  // namespace rz::harness
