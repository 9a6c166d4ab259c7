#pragma once
// Which printer simulator plays the LAN printer at an address: the IPv4 values of the port
// seam key, each holding a simulator's control address. A test whose search must see its own
// printers alone names, in the environment variable RZ_KWLINK32_ROUTES, a key under
// HKEY_CURRENT_USER that holds its routes in the same form: the library loaded in that process
// then knows those printers only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ports/control_channel.h"
#include "ports/port_seam.h"

namespace rz::kwlink_standin {

inline constexpr char kOwnRoutesVariable[] = "RZ_KWLINK32_ROUTES";

// The control endpoint of the simulator routed to `address`; nullopt when none is.
std::optional<ports::ControlEndpoint> RouteOf(const std::string& address);
// The port seam of the routes (its ICMP echo answers by the printers' power).
std::unique_ptr<ports::PortSeam> RoutedSeam();
// Every routed address, in order.
std::vector<std::string> RoutedAddresses();
// One question to the simulator of `address`: the text after "OK", nullopt otherwise.
std::optional<std::string> AskPrinter(const std::string& address, const char* command);

}  // namespace rz::kwlink_standin
