#pragma once
// Small helpers around POSIX sockets and descriptors.
#include <string>

namespace rzsim {

void SetNonBlocking(int fd);
// A listening TCP socket on 127.0.0.1 (port 0: any free port); -1 with `error` set on failure.
int ListenOnLoopback(int port, std::string& error);
// The port a socket is bound to.
int BoundPort(int fd);
// Closes the descriptor if it is open and marks it closed.
void CloseFd(int& fd);

}  // namespace rzsim
