#pragma once
// SIGTERM and SIGINT as a readable descriptor, so the poll loop can end cleanly.
namespace rzsim {

class SignalPipe {
 public:
  SignalPipe();   // installs the handlers; SIGPIPE is ignored
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int Fd() const;
  // True when a termination signal has arrived.
  bool Raised() const;

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace rzsim
