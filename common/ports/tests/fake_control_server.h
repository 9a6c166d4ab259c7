#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "win32/guarded.h"
#include "win32/worker_thread.h"

namespace rz::ports::testing {

// A printer simulator's control channel in miniature: listens on 127.0.0.1 (any free port)
// and answers each line with the reply set for it (the whole line or else its first word), or
// "ERR unknown command".
class FakeControlServer {
 public:
  FakeControlServer();
  ~FakeControlServer();

  bool IsListening() const { return port_ != 0; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  void SetReply(const std::string& command, const std::string& reply);
  int QuestionCount() const { return questions_.Get(); }
  std::string LastQuestion() const { return lastQuestion_.Get(); }

 private:
  DWORD Serve(const win32::StopFlag& stop);
  void Answer(SOCKET client);

  WSADATA winsock_{};
  SOCKET listener_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
  win32::Guarded<std::map<std::string, std::string>> replies_;
  win32::Guarded<int> questions_{0};
  win32::Guarded<std::string> lastQuestion_;
  win32::WorkerThread thread_;
};

}  // namespace rz::ports::testing
