/*
 * Checks the client side of the control channel, from address text to parsed reply. The first two
 * tests run tables of text through the parsers and need no socket. The last one passes a fake
 * server's address through ParseControlEndpoint and then sends it commands with AskSimulator, so
 * parser, client and line format are tested together.
 */
#include "ports/control_channel.h"

#include <gtest/gtest.h>

#include "fake_control_server.h"

namespace rz::ports {
namespace {

struct EndpointCase {
  const char* text;
  bool valid;
  // Compared only in rows where valid is true; refused rows just hold 0.
  std::uint16_t port;
};

TEST(ControlEndpointTest, AcceptsOnlyLoopbackAddressesWithAPort) {
  // Any 127.x.x.x host is accepted, but a name is not, not even localhost. Port 65536 is one more
  // than 16 bits hold and would wrap to 0 if it were cut down.
  const EndpointCase cases[] = {
      {"127.0.0.1:9101", true, 9101},   {"127.1.2.3:1", true, 1},
      {"127.0.0.1:65535", true, 65535}, {"127.0.0.1:0", false, 0},
      {"127.0.0.1:65536", false, 0},    {"127.0.0.1:", false, 0},
      {"127.0.0.1", false, 0},          {"10.0.0.1:9101", false, 0},
      {"192.168.1.5:9101", false, 0},   {"localhost:9101", false, 0},
      {"127.0.0.1:91x", false, 0},      {"127.0.0.256:9101", false, 0},
  };
  for (const EndpointCase& c : cases) {
    const auto endpoint = ParseControlEndpoint(c.text);
    EXPECT_EQ(endpoint.has_value(), c.valid) << c.text;
    if (endpoint && c.valid) {
      EXPECT_EQ(endpoint->port, c.port) << c.text;
    }
  }
}

TEST(ControlEndpointTest, RecognisesDottedIpv4Text) {
  for (const char* yes : {"192.0.2.7", "0.0.0.0", "255.255.255.255", "127.0.0.1"}) {
    EXPECT_TRUE(IsIpv4Text(yes)) << yes;
  }
  for (const char* no : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "a.b.c.d", "1.2.3.4 ",
                         "COM1", "USB001", "1.2.3.1234"}) {
    EXPECT_FALSE(IsIpv4Text(no)) << no;
  }
}

TEST(AskSimulatorTest, ReadsOkAndErrRepliesAndReportsAClosedPortAsUnreachable) {
  testing::FakeControlServer server;
  ASSERT_TRUE(server.IsListening());
  server.SetReply("dsr", "OK 1");
  server.SetReply("bare", "OK");
  const auto endpoint = ParseControlEndpoint(server.Address());
  ASSERT_TRUE(endpoint);

  ControlReply reply = AskSimulator(*endpoint, "dsr");
  EXPECT_EQ(reply.kind, ControlReply::Kind::kOk);
  EXPECT_EQ(reply.text, "1");
  reply = AskSimulator(*endpoint, "bare");
  EXPECT_EQ(reply.kind, ControlReply::Kind::kOk);
  EXPECT_EQ(reply.text, "");
  reply = AskSimulator(*endpoint, "nonsense");
  // The server has no reply set for this word and sends "ERR unknown command"; the text comes back
  // without the ERR.
  EXPECT_EQ(reply.kind, ControlReply::Kind::kError);
  EXPECT_EQ(reply.text, "unknown command");
  EXPECT_EQ(server.QuestionCount(), 3);

  ControlEndpoint closed = *endpoint;
  {
    testing::FakeControlServer gone;  // take a port and give it back
    // Leaving this block destroys the server and closes its listener, so the copied endpoint then
    // names a port that was free a moment ago.
    closed = *ParseControlEndpoint(gone.Address());
  }
  EXPECT_EQ(AskSimulator(closed, "dsr", 2000).kind, ControlReply::Kind::kUnreachable);
}

}  // namespace
}  // namespace rz::ports
