#include "ports/lpt_status.h"

#include <gtest/gtest.h>

namespace rz::ports {
namespace {

struct LptCase {
  const char* reply;
  int status;  // -1: refused
};

TEST(LptStatusTest, MapsSimulatorLinesToTheQueryInformationStatusByte) {
  const LptCase cases[] = {
      {"busy=0 select=1 paper-out=0 error=0 ack=0", 0x80},  // ready: selected
      {"busy=1 select=1 paper-out=0 error=0 ack=1", 0xC0},  // printing: busy, still ready
      {"busy=0 select=0 paper-out=0 error=0 ack=0", 0x08},  // deselected: off line
      {"busy=0 select=1 paper-out=0 error=1 ack=0", 0x88},  // fault: off line
      {"busy=1 select=1 paper-out=1 error=0 ack=0", 0xC4},  // paper empty
      {"busy=1 select=1 paper-out=1 error=1 ack=0", 0xD0},  // all lines up: power off
      {"select=1 busy=0 error=0 paper-out=0", 0x80},        // order and ack do not matter
      {"busy=0 select=1 paper-out=0", -1},                  // error missing
      {"busy=0 select=2 paper-out=0 error=0", -1},
      {"", -1},
  };
  for (const LptCase& c : cases) {
    const auto status = LptStatusByte(c.reply);
    if (c.status < 0) {
      EXPECT_FALSE(status) << c.reply;
    } else {
      ASSERT_TRUE(status) << c.reply;
      EXPECT_EQ(*status, c.status) << c.reply;
    }
  }
}

TEST(LptStatusTest, ReadyTestOfThePortCodeAgreesWithTheMapping) {
  // The port code takes the printer as ready when the byte is non-zero without 0x08 / 0x10.
  const auto ready = [](const char* reply) {
    const auto status = LptStatusByte(reply);
    return status && *status != 0 && (*status & 0x18) == 0;
  };
  EXPECT_TRUE(ready("busy=0 select=1 paper-out=0 error=0 ack=0"));
  EXPECT_FALSE(ready("busy=0 select=0 paper-out=0 error=0 ack=0"));
  EXPECT_FALSE(ready("busy=1 select=1 paper-out=1 error=1 ack=0"));
}

}  // namespace
}  // namespace rz::ports
