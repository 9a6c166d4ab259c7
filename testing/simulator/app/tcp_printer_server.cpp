#include "tcp_printer_server.h"

#include "socket_util.h"

namespace rzsim {

TcpPrinterServer::~TcpPrinterServer() { CloseFd(listenFd_); }

bool TcpPrinterServer::Start(int port, std::string& error) {
  listenFd_ = ListenOnLoopback(port, error);
  if (listenFd_ < 0) return false;
  port_ = BoundPort(listenFd_);
  return true;
}

int TcpPrinterServer::Accept(bool accept) {
  LinkStream client = AcceptClient(listenFd_);
  if (!client.IsOpen() || !accept) return -1;
  const int link = nextLink_++;
  clients_.emplace(link, std::move(client));
  return link;
}

}  // namespace rzsim
