#pragma once
// The control channel on 127.0.0.1: clients send command lines and get one reply line each.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "link_stream.h"

namespace rzsim {

class ControlServer {
 public:
  struct Reply {
    std::string line;
    bool quit = false;
  };
  using Handler = std::function<Reply(std::string_view line)>;

  ~ControlServer();
  bool Start(int port, std::string& error);
  int Port() const { return port_; }
  int ListenFd() const { return listenFd_; }
  void Accept();
  // Reads from the client and answers every complete line; true when a line asked to quit.
  bool Serve(int fd, const Handler& handler);
  std::map<int, LinkStream>& Clients() { return clients_; }

 private:
  static constexpr std::size_t kMaxLine = 64 * 1024;
  int listenFd_ = -1;
  int port_ = 0;
  std::map<int, LinkStream> clients_;   // by descriptor
  std::map<int, std::string> pending_;  // text after the last complete line
};

}  // namespace rzsim
