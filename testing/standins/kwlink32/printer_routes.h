#pragma once
// Which printer simulator plays the LAN printer at an address: the IPv4 values of the port
// seam key, each holding a simulator's control address.
#include <optional>
#include <string>
#include <vector>

#include "ports/control_channel.h"

namespace rz::kwlink_standin {

// The control endpoint of the simulator routed to `address`; nullopt when none is.
std::optional<ports::ControlEndpoint> RouteOf(const std::string& address);
// Every routed address, in order.
std::vector<std::string> RoutedAddresses();
// One question to the simulator of `address`: the text after "OK", nullopt otherwise.
std::optional<std::string> AskPrinter(const std::string& address, const char* command);

}  // namespace rz::kwlink_standin
