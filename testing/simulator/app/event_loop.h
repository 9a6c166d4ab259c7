#pragma once
// The program: one printer behind a pseudo-terminal and/or a TCP port, driven by one poll loop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

#include "control_interpreter.h"
#include "control_server.h"
#include "printer.h"
#include "program_options.h"
#include "pty_link.h"
#include "signals.h"
#include "tcp_printer_server.h"

namespace rzsim {

class EventLoop {
 public:
  explicit EventLoop(ProgramOptions options);
  // Sets everything up, writes the ready file and runs until told to stop; the exit code.
  int Run();

 private:
  static constexpr int kPtyLink = 0;

  int Start();
  bool OpenTerminal(std::string& error);
  void SyncLinks();
  void Deliver();
  void SendTo(int link, ByteView bytes);
  // Descriptors to poll, each with what to do when it is ready.
  struct Watches {
    std::vector<pollfd> fds;
    std::vector<std::function<void(short)>> actions;
    void Add(int fd, short events, std::function<void(short)> action) {
      fds.push_back({fd, events, 0});
      actions.push_back(std::move(action));
    }
  };

  int PollTimeoutMs() const;
  void PollOnce();
  void WatchControl(Watches& watches);
  void WatchTerminal(Watches& watches);
  void WatchTcp(Watches& watches);
  void ReadTerminal();
  void ReadPrinterClient(int link);
  // Say in the log when the host opens or closes the terminal, and when the loop woke late.
  void NoteHost(bool attached);
  void NoteLateWakeUp(Clock::time_point waitStart, int timeoutMs);
  void Finish();

  ProgramOptions options_;
  Printer printer_;
  ControlInterpreter interpreter_;
  SignalPipe signals_;
  ControlServer control_;
  std::optional<TcpPrinterServer> tcp_;
  PtyLink pty_;
  bool quit_ = false;
  int cancelsSeen_ = 0;  // a cancel closes the TCP links: what they still carry is dropped
  bool hostSeen_ = false;  // whether the host had the terminal open at the last look
};

}  // namespace rzsim
