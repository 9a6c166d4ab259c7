/*
 * Runs a small line-based TCP server on one worker thread, giving canned replies to tests. The
 * constructor opens the listener and starts the thread; Serve takes clients one after another, and
 * Answer handles a connection until it ends. Tests set replies and read the question records from
 * their own thread meanwhile, so that state sits in Guarded members.
 */
#include "fake_control_server.h"

#include <ws2tcpip.h>

namespace rz::ports::testing {

FakeControlServer::FakeControlServer()
    : thread_([this](const win32::StopFlag& stop) { return Serve(stop); }) {
  if (WSAStartup(MAKEWORD(2, 2), &winsock_) != 0) return;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  if (listener_ == INVALID_SOCKET ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  // bind was given port 0, so the system chose one and getsockname reported it. A failure in an
  // earlier step leaves port_ at 0, which IsListening() reports as false.
  port_ = ntohs(address.sin_port);
  thread_.Start();
}

FakeControlServer::~FakeControlServer() {
  // Serve uses listener_, so the thread has to end before the socket is closed.
  thread_.Stop();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  WSACleanup();
}

void FakeControlServer::SetReply(const std::string& command, const std::string& reply) {
  replies_.With([&](auto& replies) { replies[command] = reply; });
}

DWORD FakeControlServer::Serve(const win32::StopFlag& stop) {
  while (!stop.IsSet()) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_, &ready);
    // With no client waiting, select gives up after 50 ms and the loop looks at the stop flag
    // again.
    timeval wait{0, 50 * 1000};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    Answer(client);
    closesocket(client);
  }
  return 0;
}

void FakeControlServer::Answer(SOCKET client) {
  const DWORD timeout = 5000;
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
             sizeof(timeout));
  // TCP keeps no line boundaries: "ds" and "r\n" may arrive apart, or two commands in one chunk.
  // The unfinished rest stays here for the next recv.
  std::string pending;
  char chunk[256];
  for (;;) {
    const int got = recv(client, chunk, sizeof(chunk), 0);
    if (got <= 0) return;
    pending.append(chunk, static_cast<size_t>(got));
    for (size_t newline; (newline = pending.find('\n')) != std::string::npos;) {
      const std::string command = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      // Recorded before the reply is sent, so a test that has its reply also sees this question
      // counted.
      questions_.With([](int& count) { ++count; });
      lastQuestion_.Set(command);
      const std::string reply = replies_.With([&](const auto& replies) {
        auto found = replies.find(command);
        // "dsr 3" without a reply of its own falls back to the one for "dsr".
        if (found == replies.end()) found = replies.find(command.substr(0, command.find(' ')));
        return found == replies.end() ? std::string("ERR unknown command") : found->second;
      });
      const std::string line = reply + "\n";
      send(client, line.data(), static_cast<int>(line.size()), 0);
    }
  }
}

}  // namespace rz::ports::testing
