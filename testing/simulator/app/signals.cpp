/*
 * Turns a signal into a byte in a non-blocking pipe, whose read end a poll loop can watch, and
 * into a flag. The handler reaches the pipe through a file-level variable, so one SignalPipe is
 * meant to exist at a time.
 */
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace rzsim {
namespace {

int g_writeFd = -1;
volatile std::sig_atomic_t g_raised = 0;

void OnSignal(int) {
  g_raised = 1;
  const char byte = 1;
  // A full pipe loses this byte, but the unread ones already keep the read end readable.
  [[maybe_unused]] const auto n = write(g_writeFd, &byte, 1);
}

}  // namespace

SignalPipe::SignalPipe() {
  if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) == 0) g_writeFd = fds_[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

SignalPipe::~SignalPipe() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  g_writeFd = -1;
  for (const int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

int SignalPipe::Fd() const { return fds_[0]; }
bool SignalPipe::Raised() const { return g_raised != 0; }

}  // namespace rzsim
