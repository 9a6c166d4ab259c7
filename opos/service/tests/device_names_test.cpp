/*
 * Checks what is derived from a device name alone: the port interface and the model feature flags.
 * Both tests call free functions on literal names, so they need no registry or printer.
 */
#include "opos/service/device_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::opos {
namespace {

TEST(DeviceNamesTest, InterfaceFromTheName) {
  // The last row pair pins the fallback: a name with no known part, even an empty one, counts as
  // serial.
  const std::vector<std::pair<std::string, PortInterface>> cases = {
      {"RZ240USBPRT", PortInterface::Usb},      {"RZ240SERPRT", PortInterface::Serial},
      {"RZ240LANPRT_10.0.0.2", PortInterface::Lan}, {"KM730PARPRT", PortInterface::Parallel},
      {"KM730USB2PRT", PortInterface::Usb},     {"KM66DUSBPRT", PortInterface::Usb},
      {"VI66RUZU", PortInterface::Serial},      {"ZI66VIZA", PortInterface::Parallel},
      {"VO66RUZA", PortInterface::Lan},         {"KM735LANPRT", PortInterface::Lan},
      {"SomethingElse", PortInterface::Serial}, {"", PortInterface::Serial},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(InterfaceFromDeviceName(name), expected) << name;
}

// "xZI66VIZAx" shows that the match may sit inside a longer name, and "KM66DSERPRT" that the KM66D
// prefix alone sets no flags.
TEST(DeviceNamesTest, MarkFeedFlagsOfTheKm66dFamily) {
  EXPECT_EQ(ModelFeatureFlags("RZ240USBPRT"), 0);
  EXPECT_EQ(ModelFeatureFlags("KM66DUSBPRT"), 15);
  EXPECT_EQ(ModelFeatureFlags("xZI66VIZAx"), 15);
  EXPECT_EQ(ModelFeatureFlags("KM66DSERPRT"), 0);
}

}  // namespace
}  // namespace rz::opos
