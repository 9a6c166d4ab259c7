// The command line of rzsim.
#include <gtest/gtest.h>

#include "program_options.h"

namespace rzsim {
namespace {

// Gives each option a value that differs from its default where the defaults test names one, so an
// option that was parsed but not stored would be noticed.
TEST(ProgramOptions, TheFullCommandLine) {
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(ParseProgramOptions({"--interface", "usb", "--link", "/tmp/x/com21", "--tcp", "0", "--control", "0",
                                   "--ready-file", "/tmp/r", "--record", "/tmp/rec", "--serial-number", "ZZ000001",
                                   "--firmware", "020000", "--asb", "off", "--restart-ms", "0",
                                   "--log", "/tmp/l", "--lifetime", "600", "--mac", "02:00:00:00:00:07"},
                                  o, error))
      << error;
  EXPECT_EQ(o.interface, Interface::Usb);
  EXPECT_EQ(o.link, "/tmp/x/com21");
  // An empty optional is not equal to 0, so this also proves that the port was set. Port 0 is a
  // valid request and differs from leaving the option out.
  EXPECT_EQ(o.tcpPort, 0);
  EXPECT_EQ(o.controlPort, 0);
  EXPECT_EQ(o.readyFile, "/tmp/r");
  EXPECT_EQ(o.recordFolder, "/tmp/rec");
  EXPECT_EQ(o.serialNumber, "ZZ000001");
  EXPECT_EQ(o.firmware, "020000");
  EXPECT_EQ(o.autoStatus, false);
  EXPECT_EQ(o.restartMs, 0);
  EXPECT_EQ(o.logFile, "/tmp/l");
  EXPECT_EQ(o.lifetimeSeconds, 600);
  EXPECT_EQ(o.mac, "02:00:00:00:00:07");
}

TEST(ProgramOptions, DefaultsAndMistakes) {
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(ParseProgramOptions({}, o, error));
  EXPECT_EQ(o.interface, Interface::Serial);
  EXPECT_FALSE(o.tcpPort.has_value());
  EXPECT_EQ(o.serialNumber, "AB123456");
  // In turn: an unknown interface word, a port above 65535, an option without its value, an
  // unknown option and a word that is neither on nor off.
  const std::vector<std::vector<std::string>> bad = {
      {"--interface", "bluetooth"}, {"--tcp", "70000"}, {"--control"}, {"--verbose", "1"}, {"--asb", "maybe"}};
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseProgramOptions(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace rzsim
