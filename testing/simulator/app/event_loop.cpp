/*
 * Runs the whole simulator in a single loop: Start opens the terminal, the optional TCP port and
 * the control channel, then PollOnce repeats until a quit command, a signal or the end of the
 * lifetime. A pass moves the printer to the present, brings the links in line with its state,
 * sends its output and sleeps in poll until a descriptor is ready or a printer event is due.
 * Received bytes go to the printer and command lines to the interpreter, which works with that
 * same printer.
 */
#include "event_loop.h"

#include <cstdio>
#include <ctime>
#include <functional>

#include "ready_file.h"

namespace rzsim {
namespace {

PrinterConfig ConfigOf(const ProgramOptions& o) {
  PrinterConfig config;
  config.interface = o.interface;
  config.serialNumber = o.serialNumber;
  config.firmware = o.firmware;
  config.restartTime = Milliseconds(o.restartMs);
  // Without the option, the default of PrinterConfig stays.
  if (o.mac) config.mac = *o.mac;
  return config;
}

std::optional<std::filesystem::path> FolderOf(const ProgramOptions& o) {
  if (!o.recordFolder) return std::nullopt;
  return std::filesystem::path(*o.recordFolder);
}

// "HH:MM:SS.mmm" of the wall clock, as the host's logs write it.
std::string TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                now.tv_nsec / 1000000);
  return text;
}

constexpr int kDetachedPollMs = 20;  // how often a terminal nobody has open is looked at
constexpr int kLongestPollMs = 500;
constexpr long long kLateWakeUpMs = 50;

}  // namespace

// The members are built in the order of their declaration: options_ has to come before printer_
// and interpreter_, which are made from it, and printer_ before interpreter_.
EventLoop::EventLoop(ProgramOptions options)
    : options_(std::move(options)), printer_(ConfigOf(options_), Clock::now()), interpreter_(printer_, FolderOf(options_)) {
  if (options_.autoStatus) printer_.SetAutoStatus(*options_.autoStatus);
  printer_.TakeOutput();  // switched on with nobody listening
}

int EventLoop::Run() {
  if (const int failed = Start(); failed != 0) return failed;
  const auto end = options_.lifetimeSeconds ? Clock::now() + std::chrono::seconds(*options_.lifetimeSeconds)
                                            : Clock::time_point::max();
  while (!quit_ && !signals_.Raised() && Clock::now() < end) PollOnce();
  Finish();
  return 0;
}

int EventLoop::Start() {
  // Puts the reason in the ready file as well, for example "error=link-exists", so that whoever
  // waits for that file learns of the failure.
  auto fail = [&](const std::string& what, int code) {
    std::fprintf(stderr, "rzsim: %s\n", what.c_str());
    if (options_.readyFile) WriteReadyFile(*options_.readyFile, "error=" + what + "\n");
    return code;
  };
  std::string error;
  if (!OpenTerminal(error)) return fail(error, 1);
  if (options_.link) {
    switch (pty_.MakeLink(*options_.link, error)) {
      case PtyLink::LinkResult::Made: break;
      case PtyLink::LinkResult::Exists: return fail("link-exists", 2);
      case PtyLink::LinkResult::Failed: return fail(error, 1);
    }
  }
  if (options_.tcpPort) {
    tcp_.emplace();
    if (!tcp_->Start(*options_.tcpPort, error)) return fail(error, 1);
    interpreter_.SetTcpPort(tcp_->Port());
  }
  if (!control_.Start(options_.controlPort, error)) return fail(error, 1);
  // Written last, when the terminal and the ports are open: whoever reads it can connect at once.
  // A tcp of 0 means there is no TCP port.
  if (options_.readyFile) {
    const std::string ready = "control=" + std::to_string(control_.Port()) + "\ntcp=" +
                              std::to_string(tcp_ ? tcp_->Port() : 0) + "\npty=" + pty_.TerminalName() + "\n";
    if (!WriteReadyFile(*options_.readyFile, ready)) return fail("cannot write " + *options_.readyFile, 1);
  }
  return 0;
}

bool EventLoop::OpenTerminal(std::string& error) {
  // Each new terminal uses the same link number, so the printer is first told that the previous
  // link is over.
  printer_.LinkClosed(kPtyLink);
  return pty_.Open(error);
}

// A USB printer that is off, restarting or unplugged leaves the host's device list: its terminal
// closes (the host's handle breaks) and the link goes; it comes back as a new terminal.
void EventLoop::SyncLinks() {
  const bool present = printer_.LinkPresent();
  if (!present && pty_.IsOpen()) {
    // Closing the terminal also removes its symbolic link, which is why the branch below makes the
    // link again: the new terminal may have another name.
    pty_.Close();
    printer_.LinkClosed(kPtyLink);
  } else if (present && !pty_.IsOpen()) {
    std::string error;
    if (OpenTerminal(error) && options_.link && pty_.MakeLink(*options_.link, error) != PtyLink::LinkResult::Made) {
      std::fprintf(stderr, "rzsim: cannot restore the link: %s\n", error.c_str());
    }
  }
  // Comparing with the value of the last pass makes a cancel close the TCP clients once, not on
  // every pass.
  const bool cancelled = printer_.Cancels() != cancelsSeen_;
  cancelsSeen_ = printer_.Cancels();
  if (tcp_ && (cancelled || !(printer_.Powered() && printer_.Plugged()))) {
    // The printer hears of each link while the clients are still listed; after CloseAll their
    // numbers could not be read from here.
    for (const auto& [link, client] : tcp_->Clients()) printer_.LinkClosed(link);
    tcp_->CloseAll();
  }
}

void EventLoop::Deliver() {
  for (const Output& output : printer_.TakeOutput()) {
    if (output.link != Output::kAllLinks) {
      SendTo(output.link, output.bytes);
      continue;
    }
    SendTo(kPtyLink, output.bytes);
    if (tcp_) {
      for (const auto& [link, client] : tcp_->Clients()) SendTo(link, output.bytes);
    }
  }
}

void EventLoop::SendTo(int link, ByteView bytes) {
  if (link == kPtyLink) {
    const bool attached = pty_.HostAttached();
    NoteHost(attached);
    if (attached) {
      pty_.Stream().Send(bytes);
    } else {  // nobody listening: the bytes are lost
      std::fprintf(stderr, "rzsim: %s %zu bytes for the terminal lost: nobody has it open\n", TimeOfDay().c_str(),
                   bytes.size());
    }
    return;
  }
  if (!tcp_) return;
  // The client may have gone since the printer produced these bytes; they are then dropped.
  const auto client = tcp_->Clients().find(link);
  if (client != tcp_->Clients().end()) client->second.Send(bytes);
}

// The shortest of the waits that apply. With the host attached and an event due in 12.3 ms, the
// result is 13: rounding up keeps poll from waking just before the event. An overdue event gives
// 0, and without events an open terminal that nobody uses gives 20.
int EventLoop::PollTimeoutMs() const {
  int timeout = kLongestPollMs;
  if (pty_.IsOpen() && !pty_.HostAttached()) timeout = kDetachedPollMs;
  if (const auto next = printer_.NextEvent()) {
    const auto ms = std::chrono::ceil<Milliseconds>(*next - Clock::now()).count();
    timeout = std::min<int>(timeout, static_cast<int>(std::max<long long>(ms, 0)));
  }
  return timeout;
}

void EventLoop::PollOnce() {
  printer_.Advance(Clock::now());
  SyncLinks();
  Deliver();

  // Built anew on each pass, because clients come and go and the wanted events depend on the
  // printer's room and the queues.
  Watches watches;
  // The action is empty: waking poll is enough, as Run looks at the signals after each pass.
  watches.Add(signals_.Fd(), POLLIN, [](short) {});
  WatchControl(watches);
  WatchTerminal(watches);
  WatchTcp(watches);
  const int timeoutMs = PollTimeoutMs();
  const auto waitStart = Clock::now();
  const int ready = poll(watches.fds.data(), watches.fds.size(), timeoutMs);
  NoteLateWakeUp(waitStart, timeoutMs);
  // Covers a time-out as well as a poll that failed or was interrupted; due printer events are
  // handled at the start of the next pass.
  if (ready <= 0) return;
  // The wait may have been long: what arrives now happens now (a restart lasts its whole time).
  printer_.Advance(Clock::now());
  for (std::size_t i = 0; i < watches.fds.size() && !quit_; ++i) {
    if (watches.fds[i].revents != 0) watches.actions[i](watches.fds[i].revents);
  }
  printer_.Advance(Clock::now());
  Deliver();
}

void EventLoop::WatchControl(Watches& watches) {
  watches.Add(control_.ListenFd(), POLLIN, [&](short) { control_.Accept(); });
  for (auto& [fd, client] : control_.Clients()) {
    // The action runs after this loop has ended, and Serve may erase the client's entry, so it
    // keeps its own copy of the descriptor.
    const int clientFd = fd;
    watches.Add(fd, static_cast<short>(POLLIN | (client.WantsWrite() ? POLLOUT : 0)), [&, clientFd](short revents) {
      if (revents & POLLOUT) control_.Clients().at(clientFd).Flush();
      // poll reports a hang-up or an error even when not asked to; reading then finds the close
      // and removes the client.
      if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
      const bool quit = control_.Serve(clientFd, [&](std::string_view line) {
        const auto reply = interpreter_.Execute(line);
        return ControlServer::Reply{reply.line, reply.quit};
      });
      quit_ = quit_ || quit;
    });
  }
}

// A wake-up well after its time says that the machine kept this program from running: what
// the host asked meanwhile was answered that much later.
void EventLoop::NoteLateWakeUp(Clock::time_point waitStart, int timeoutMs) {
  // With a timeout of 20, a return after 75 ms is 55 ms late and gets logged. A descriptor that
  // was ready early makes this negative, which says nothing.
  const auto late = std::chrono::duration_cast<Milliseconds>(Clock::now() - waitStart).count() - timeoutMs;
  if (late >= kLateWakeUpMs) {
    std::fprintf(stderr, "rzsim: %s woke %lld ms late\n", TimeOfDay().c_str(), static_cast<long long>(late));
  }
}

void EventLoop::NoteHost(bool attached) {
  if (attached == hostSeen_) return;
  hostSeen_ = attached;
  std::fprintf(stderr, "rzsim: %s the host %s the terminal\n", TimeOfDay().c_str(), attached ? "opened" : "closed");
}

void EventLoop::WatchTerminal(Watches& watches) {
  if (!pty_.IsOpen()) return;
  const bool attached = pty_.HostAttached();
  NoteHost(attached);
  // A terminal nobody has open is not polled, since its hang-up would end every wait at once. The
  // short timeout of PollTimeoutMs makes the loop look again instead.
  if (!attached) {
    // What the host wrote just before it closed the port is still there: a reset frame
    // followed at once by a close (USB) reaches the printer.
    ReadTerminal();
    return;
  }
  // With no room in the printer, input is not asked for: the bytes stay in the terminal and the
  // host is held back.
  const bool room = printer_.Room() > 0;
  const short events = static_cast<short>((room ? POLLIN : 0) | (pty_.Stream().WantsWrite() ? POLLOUT : 0));
  watches.Add(pty_.Fd(), events, [&](short revents) {
    if (revents & POLLOUT) pty_.Stream().Flush();
    if (revents & POLLIN) ReadTerminal();
  });
}

void EventLoop::WatchTcp(Watches& watches) {
  if (!tcp_) return;
  watches.Add(tcp_->ListenFd(), POLLIN, [&](short) { tcp_->Accept(printer_.Powered() && printer_.Plugged()); });
  const bool room = printer_.Room() > 0;
  for (auto& [link, client] : tcp_->Clients()) {
    const int id = link;
    const short events = static_cast<short>((room ? POLLIN : 0) | (client.WantsWrite() ? POLLOUT : 0));
    watches.Add(client.Fd(), events, [&, id](short revents) {
      if (revents & POLLOUT) tcp_->Clients().at(id).Flush();
      if (revents & (POLLIN | POLLHUP | POLLERR)) ReadPrinterClient(id);
    });
  }
}

void EventLoop::ReadTerminal() {
  Bytes data;
  // Closed is ignored here, because a hang-up only means that no host has the terminal open; the
  // next one can still open it.
  if (pty_.Stream().Read(printer_.Room(), data) == LinkStream::ReadResult::Data) {
    printer_.Receive(kPtyLink, data);
  }
}

void EventLoop::ReadPrinterClient(int link) {
  auto& clients = tcp_->Clients();
  const auto client = clients.find(link);
  if (client == clients.end()) return;
  Bytes data;
  // A hang-up can bring us here while the printer has no room. A read of 0 bytes returns 0, which
  // would look like a closed connection, so at least one byte is asked for.
  const std::size_t room = std::max<std::size_t>(printer_.Room(), 1);
  if (client->second.Read(room, data) == LinkStream::ReadResult::Closed) {
    printer_.LinkClosed(link);
    clients.erase(client);
    return;
  }
  printer_.Receive(link, data);
}

void EventLoop::Finish() {
  // A failed record counts only when a folder for it was given.
  if (const std::string error = interpreter_.WriteRecord(); !error.empty() && options_.recordFolder) {
    std::fprintf(stderr, "rzsim: %s\n", error.c_str());
  }
  // Last chance for queued replies, such as the one to the quit command, to go out.
  for (auto& [fd, client] : control_.Clients()) client.Flush();
  pty_.Close();
}

}  // namespace rzsim
