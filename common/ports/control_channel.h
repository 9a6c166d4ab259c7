#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz::ports {

// Control address of a printer simulator: "127.0.0.1:<port>". Only loopback addresses
// (127.0.0.0/8) are accepted.
struct ControlEndpoint {
  std::string host;
  std::uint16_t port = 0;
};
std::optional<ControlEndpoint> ParseControlEndpoint(std::string_view text);

// True for dotted-decimal IPv4 text ("192.0.2.7"): four numbers 0-255, nothing else.
bool IsIpv4Text(std::string_view text);

// One question to a simulator's control channel: sends `command` and a newline, reads one
// reply line. kOk carries the text after "OK " (empty for a bare "OK").
struct ControlReply {
  enum class Kind { kOk, kError, kUnreachable } kind = Kind::kUnreachable;
  std::string text;  // the answer after "OK " / "ERR ", or what went wrong
};
ControlReply AskSimulator(const ControlEndpoint& endpoint, std::string_view command,
                          unsigned long timeoutMs = 3000);
// The same, with the command made once the connection stands, just before it is sent.
ControlReply AskSimulator(const ControlEndpoint& endpoint, const std::function<std::string()>& command,
                          unsigned long timeoutMs = 3000);

}  // namespace rz::ports
