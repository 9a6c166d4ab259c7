// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "winsock_session.h"

namespace rz::harness {

void KeepWinsockStarted() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

}  // namespace rz::harness
