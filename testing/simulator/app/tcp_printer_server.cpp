#include "tcp_printer_server.h"

#include <sys/socket.h>

#include "socket_util.h"

namespace rzsim {

TcpPrinterServer::~TcpPrinterServer() { CloseFd(listenFd_); }

bool TcpPrinterServer::Start(int port, std::string& error) {
  listenFd_ = ListenOnLoopback(port, error);
  if (listenFd_ < 0) return false;
  // A small receive buffer, inherited by every connection: a printer that stops taking data
  // holds its host's writes back soon, as a real one does.
  const int receiveBuffer = 4096;
  setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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
