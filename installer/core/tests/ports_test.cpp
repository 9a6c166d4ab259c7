/*
 * Gives OfferPorts a list of system port names and an interface kind, then compares the names
 * offered and the index chosen in advance.
 */
#include "ports.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rz::installer {
namespace {

struct PortCase {
  const char* name;
  std::vector<std::string> system;
  InterfaceKind kind;
  std::vector<std::string> offered;
  // An index into `offered`, not into `system`; it has no value when nothing is offered.
  std::optional<std::size_t> preselected;
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << c.name; }

class OfferPortsTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(OfferPortsTest, NamesOfTheKindSortedWithOnePreselected) {
  const PortCase& c = GetParam();
  const PortOffer offer = OfferPorts(c.system, c.kind);
  EXPECT_EQ(offer.names, c.offered);
  EXPECT_EQ(offer.preselected, c.preselected);
}

// FILE: and CUPS:Office belong to no kind, and com9: is not expected among the serial ports, so
// the match is case-sensitive.
const std::vector<std::string> kWinePorts = {"LPT1:", "COM3:", "USB002", "COM1:", "FILE:", "USB001", "COM2:",
                                             "CUPS:Office", "LPT2:", "com9:"};

// Text order puts COM10: before COM2:, with COM1: still first at index 0. Names too short for a
// kind, even an empty one, are left out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OfferPortsTest,
    ::testing::Values(
        PortCase{"serial: first preselected", kWinePorts, InterfaceKind::kSerial, {"COM1:", "COM2:", "COM3:"}, 0},
        PortCase{"usb: the last preselected", kWinePorts, InterfaceKind::kUsb, {"USB001", "USB002"}, 1},
        PortCase{"parallel", kWinePorts, InterfaceKind::kParallel, {"LPT1:", "LPT2:"}, 0},
        PortCase{"no usb port", {"COM1:", "LPT1:"}, InterfaceKind::kUsb, {}, std::nullopt},
        PortCase{"no interface chosen", kWinePorts, InterfaceKind::kNone, {}, std::nullopt},
        PortCase{"short names", {"CO", "U", ""}, InterfaceKind::kSerial, {}, std::nullopt},
        PortCase{"ten and more sort as text", {"COM10:", "COM2:", "COM1:"}, InterfaceKind::kSerial,
                 {"COM1:", "COM10:", "COM2:"}, 0}));

}  // namespace
}  // namespace rz::installer
