/*
 * Takes control connections and turns their bytes into lines for a handler, sending one reply line
 * for each. Accept files a client under its descriptor, and Serve needs a descriptor that is still
 * filed there.
 */
#include "control_server.h"

#include "socket_util.h"

namespace rzsim {

ControlServer::~ControlServer() { CloseFd(listenFd_); }

bool ControlServer::Start(int port, std::string& error) {
  listenFd_ = ListenOnLoopback(port, error);
  if (listenFd_ < 0) return false;
  port_ = BoundPort(listenFd_);
  return true;
}

void ControlServer::Accept() {
  LinkStream client = AcceptClient(listenFd_);
  if (!client.IsOpen()) return;
  const int fd = client.Fd();
  clients_.emplace(fd, std::move(client));
  pending_[fd].clear();
}

bool ControlServer::Serve(int fd, const Handler& handler) {
  LinkStream& client = clients_.at(fd);
  Bytes data;
  const auto result = client.Read(4096, data);
  std::string& text = pending_[fd];
  text.append(data.begin(), data.end());
  bool quit = false;
  // A read may hold several lines or end inside one: of "a\nb\nc" two are answered and "c" waits
  // for more.
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
    std::string line = text.substr(0, end);
    text.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const Reply reply = handler(line);
    client.Send(BytesOf(reply.line + "\n"));
    quit = quit || reply.quit;
  }
  // Lines that came before the close are already answered; client and text dangle after the erase.
  if (result == LinkStream::ReadResult::Closed || text.size() > kMaxLine) {
    clients_.erase(fd);
    pending_.erase(fd);
  }
  return quit;
}

}  // namespace rzsim
