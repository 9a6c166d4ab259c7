#pragma once
// The printer's network port on 127.0.0.1: every connection is a link of its own.
#include <map>
#include <string>

#include "link_stream.h"

namespace rzsim {

class TcpPrinterServer {
 public:
  static constexpr int kFirstLink = 1;  // link 0 is the pseudo-terminal

  ~TcpPrinterServer();
  bool Start(int port, std::string& error);
  int Port() const { return port_; }
  int ListenFd() const { return listenFd_; }
  // Takes a waiting connection as a new link (`accept` false: refuses it); returns its link or -1.
  int Accept(bool accept);
  std::map<int, LinkStream>& Clients() { return clients_; }
  void CloseAll() { clients_.clear(); }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  int nextLink_ = kFirstLink;
  std::map<int, LinkStream> clients_;
};

}  // namespace rzsim
