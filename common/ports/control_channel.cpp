/*
 * Asks a simulator one question over TCP and sorts the outcome into a ControlReply.
 * ParseControlEndpoint turns address text into an endpoint; AskSimulator connects to it, sends the
 * command, collects bytes up to a newline and hands the line to Interpret. Each question starts
 * Winsock and opens a socket of its own, so nothing is kept between calls.
 */
#include "ports/control_channel.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <charconv>

namespace rz::ports {
namespace {

// Tested before each recv, so the buffer can grow past it by one chunk less a byte: 4095 + 256 =
// 4351.
constexpr size_t kMaxReply = 4096;

// Digits only: from_chars takes no sign or space for an unsigned value, and the end test refuses
// trailing characters. "007" gives 7, "256" fails on range.
bool ParseByteNumber(std::string_view text, unsigned* value) {
  if (text.empty() || text.size() > 3) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value <= 255;
}

// Winsock started for the lifetime of one question.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    // WSACleanup must pair with a successful WSAStartup, so a failed start is not undone.
    if (started_) WSACleanup();
  }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

class Socket {
 public:
  Socket() : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
  ~Socket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  // A copy would close the same handle twice.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET Get() const { return socket_; }

 private:
  SOCKET socket_;
};

ControlReply Unreachable(std::string why) {
  return {ControlReply::Kind::kUnreachable, std::move(why)};
}

// "OK 1" yields kOk with "1", and "ERR busy" yields kError with "busy". A line of neither form,
// such as "OKAY", becomes kError with the whole line quoted.
ControlReply Interpret(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line == "OK") return {ControlReply::Kind::kOk, ""};
  if (line.rfind("OK ", 0) == 0) return {ControlReply::Kind::kOk, line.substr(3)};
  if (line.rfind("ERR", 0) == 0) {
    return {ControlReply::Kind::kError, line.size() > 4 ? line.substr(4) : ""};
  }
  return {ControlReply::Kind::kError, "malformed reply: " + line};
}

}  // namespace

bool IsIpv4Text(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find('.');
    // The first three parts need a dot after them and the fourth must have none, which refuses
    // both "1.2.3" and "1.2.3.4.5".
    if ((part < 3) == (dot == std::string_view::npos)) return false;
    unsigned value = 0;
    if (!ParseByteNumber(text.substr(0, dot), &value)) return false;
    text = part < 3 ? text.substr(dot + 1) : std::string_view();
  }
  return true;
}

std::optional<ControlEndpoint> ParseControlEndpoint(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (!IsIpv4Text(host) || host.rfind("127.", 0) != 0) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // An empty port fails in from_chars; 65536 fits an unsigned, so the range test has to stop it
  // before the cast to 16 bits.
  if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
    return std::nullopt;
  }
  return ControlEndpoint{std::string(host), static_cast<std::uint16_t>(value)};
}

ControlReply AskSimulator(const ControlEndpoint& endpoint, std::string_view command,
                          unsigned long timeoutMs) {
  // The lambda may hold just the view, because the question is over before this call returns.
  return AskSimulator(endpoint, [command] { return std::string(command); }, timeoutMs);
}

ControlReply AskSimulator(const ControlEndpoint& endpoint, const std::function<std::string()>& command,
                          unsigned long timeoutMs) {
  // Declared before the socket so that it is destroyed after it: closesocket still needs Winsock
  // running.
  WinsockSession winsock;
  if (!winsock.Started()) return Unreachable("WSAStartup failed");
  Socket socket;
  if (socket.Get() == INVALID_SOCKET) return Unreachable("socket failed");
  // Winsock takes these time-outs as a DWORD of milliseconds. They bound each send and recv
  // separately, not the whole exchange.
  const DWORD timeout = timeoutMs;
  setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
             sizeof(timeout));
  setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
             sizeof(timeout));

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  if (InetPtonA(AF_INET, endpoint.host.c_str(), &address.sin_addr) != 1) {
    return Unreachable("bad host");
  }
  if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return Unreachable("connect failed: " + std::to_string(WSAGetLastError()));
  }
  // Called only now because a command may carry the time elapsed so far, as the seam's status
  // questions do; made earlier, it would leave out the connecting.
  const std::string request = command() + "\n";
  if (send(socket.Get(), request.data(), static_cast<int>(request.size()), 0) !=
      static_cast<int>(request.size())) {
    return Unreachable("send failed");
  }
  std::string line;
  char chunk[256];
  while (line.find('\n') == std::string::npos && line.size() < kMaxReply) {
    const int got = recv(socket.Get(), chunk, sizeof(chunk), 0);
    // Zero means the peer closed, a negative value an error or time-out. Either way a partly
    // received line is dropped.
    if (got <= 0) return Unreachable("no reply");
    line.append(chunk, static_cast<size_t>(got));
  }
  const size_t newline = line.find('\n');
  if (newline == std::string::npos) return Unreachable("reply too long");
  return Interpret(line.substr(0, newline));
}

}  // namespace rz::ports
