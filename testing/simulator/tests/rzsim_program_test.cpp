// The rzsim program: pseudo-terminal link, ready file, control channel, TCP port and record.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace rzsim {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using Deadline = std::chrono::steady_clock::time_point;

// Upper limit for a single wait. The waits end as soon as their condition holds, so a long limit
// costs time only when something expected does not come.
constexpr auto kPatience = std::chrono::seconds(10);

// Polls every 10 ms and stops at the first true result without asking again. WaitExit relies on
// this, since its condition reaps the child and can succeed only once.
bool WaitFor(const std::function<bool()>& condition) {
  const Deadline end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last try after the deadline, for a condition that came true during the final sleep.
  return condition();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits each line at its first '=', so a value may itself contain one. Lines without '=' are
// skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> KeyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Connects to the loopback address and returns a descriptor the caller must close, or -1 when
// nobody accepts.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads up to `count` bytes, waiting for each at most until the deadline.
Bytes ReadBytes(int fd, std::size_t count) {
  Bytes data;
  const Deadline end = std::chrono::steady_clock::now() + kPatience;
  while (data.size() < count && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 20 ms lets the loop look at the deadline again even when nothing
    // arrives.
    if (poll(&p, 1, 20) <= 0) continue;
    std::uint8_t buffer[256];
    // Never takes more than was asked for, so bytes beyond `count` stay in the descriptor for the
    // next call.
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - data.size()));
    if (n <= 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

// One write has to take everything; a partial write fails the test. A failed ASSERT leaves only
// this function, so the calling test goes on to its next line.
void WriteAll(int fd, const Bytes& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// One rzsim process with its link, ready file and record in a fresh folder.
class RzsimProcess {
 public:
  explicit RzsimProcess(const std::string& name) : folder_(test::TemporaryFolder(name)) {}
  // The process is killed and reaped before its folder is removed, so it cannot write there any
  // more. The check on pid_ matters: after WaitExit it is -1, and kill(-1) would signal every
  // process this user may signal.
  ~RzsimProcess() {
    CloseTerminal();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  fs::path Link() const { return folder_ / "com21"; }
  fs::path Ready() const { return folder_ / "ready"; }
  fs::path RecordFolder() const { return folder_ / "record"; }

  void Start(std::vector<std::string> extra = {}) {
    pid_ = fork();
    // In the child Exec never returns, so only the parent goes on with the test.
    if (pid_ == 0) Exec(extra);
  }


  // Must succeed before Port or Control is used, as they take the port number from the map filled
  // here. A ready file that holds only an error line gives false.
  bool WaitReady() {
    if (!WaitFor([&] { return fs::exists(Ready()); })) return false;
    ready_ = KeyValues(ReadFile(Ready()));
    return ready_.count("control") > 0;
  }
  int Port(const std::string& key) const { return std::stoi(ready_.at(key)); }
  const std::string& ReadyValue(const std::string& key) { return ready_[key]; }

  // Opens a new connection for each line and returns the reply without its newline. If the peer
  // closes or time runs out, the result is what had arrived by then.
  std::string Control(const std::string& line) const {
    const int fd = Connect(Port("control"));
    if (fd < 0) return "no connection";
    const std::string request = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the
    // whole test program.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    for (Bytes b = ReadBytes(fd, 1); b.size() == 1 && b[0] != '\n'; b = ReadBytes(fd, 1)) {
      reply += static_cast<char>(b[0]);
    }
    close(fd);
    return reply;
  }

  int OpenTerminal() {
    terminal_ = open(Link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (terminal_ >= 0) {
      termios mode{};
      tcgetattr(terminal_, &mode);
      // Raw mode stops the terminal from echoing, translating line ends or holding input back
      // until a newline. It also turns off software flow control, which would otherwise swallow
      // the bytes 11 and 13 that the XOFF test reads.
      cfmakeraw(&mode);
      tcsetattr(terminal_, TCSANOW, &mode);
    }
    return terminal_;
  }
  void CloseTerminal() {
    if (terminal_ >= 0) close(terminal_);
    // Resetting the member makes a second call do nothing, so the destructor cannot close a
    // descriptor number that is in use elsewhere by then.
    terminal_ = -1;
  }

  // The exit status once the process has ended, -1 when it did not end in time.
  int WaitExit() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    // The child is reaped now and its number may be given to another process, so the destructor
    // must not signal it.
    pid_ = -1;
    // -2 stands for an end by a signal, which keeps it apart from an exit status and from the -1
    // of a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }
  pid_t Pid() const { return pid_; }

 private:
  [[noreturn]] void Exec(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {RZSIM_PROGRAM, "--link", Link().string(), "--control", "0",
                                     "--ready-file", Ready().string(), "--record", RecordFolder().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on. execv needs the
    // null pointer at the end.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers the child
    // inherited from the test program.
    _exit(127);
  }

  fs::path folder_;
  pid_t pid_ = -1;
  int terminal_ = -1;
  std::map<std::string, std::string> ready_;
};

TEST(RzsimProgram, TalksOverTheTerminalAndTheControlChannel) {
  RzsimProcess sim("talk");
  sim.Start();
  ASSERT_TRUE(sim.WaitReady());
  EXPECT_EQ(fs::read_symlink(sim.Link()).string(), sim.ReadyValue("pty"));
  EXPECT_EQ(sim.ReadyValue("tcp"), "0");
  EXPECT_EQ(sim.Control("ping"), "OK 1");

  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  WriteAll(tty, Hex("10 04 01 10 04 02 10 04 03 10 04 04"));
  EXPECT_EQ(ReadBytes(tty, 4), Hex("16 12 12 12"));

  EXPECT_EQ(sim.Control("cover open"), "OK");
  // The first byte is 3C with the cover open and 14 with it closed; they differ in the bits 08 and
  // 20.
  EXPECT_EQ(ReadBytes(tty, 4), Hex("3C 00 00 0F"));
  WriteAll(tty, Hex("'Total  12.00' 0A 1D 28 48 06 00 30 30 '0001'"));
  EXPECT_EQ(sim.Control("cover closed"), "OK");
  // The answer to '0001' was held back while the cover was open and follows the status block that
  // closing it causes.
  EXPECT_EQ(ReadBytes(tty, 4 + 7), Hex("14 00 00 0F 37 22 '0001' 00"));
  EXPECT_EQ(sim.Control("last-command"), "OK GS ( H fn=48 id=\"0001\"");
  // The three writes add up to 36 bytes: 4 requests of 3, the text line with 12 + 1, and 11 for
  // the last command. The 7 commands are the 4 requests, the text, the LF and the GS ( H.
  EXPECT_EQ(sim.Control("received"), "OK 36");
  EXPECT_EQ(sim.Control("commands"), "OK 7");
}

TEST(RzsimProgram, NothingReachesATerminalNobodyHasOpen) {
  RzsimProcess sim("unheard");
  sim.Start();
  ASSERT_TRUE(sim.WaitReady());
  EXPECT_EQ(sim.Control("cover open"), "OK");  // its status block goes nowhere
  // A second question is answered only after the loop has handed out the first one's output.
  EXPECT_NE(sim.Control("status"), "");
  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  WriteAll(tty, Hex("10 04 02"));
  // The old status block would start with 3C. The same request is answered with 12 while the cover
  // is closed.
  EXPECT_EQ(ReadBytes(tty, 1), Hex("56")) << "the first byte is the answer, not an old status block";
}

TEST(RzsimProgram, QuitWritesTheRecordAndRemovesTheLink) {
  RzsimProcess sim("quit");
  sim.Start();
  ASSERT_TRUE(sim.WaitReady());
  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  WriteAll(tty, Hex("1B 40 'Hello' 0A 1D 56 00"));
  // Terminal and control channel are separate, so quit could overtake the data. The test first
  // waits for all 11 bytes: 2 for ESC @, 5 for the text, 1 for LF and 3 for the cut.
  ASSERT_TRUE(WaitFor([&] { return sim.Control("received") == "OK 11"; }));
  EXPECT_EQ(sim.Control("quit"), "OK");
  EXPECT_EQ(sim.WaitExit(), 0);
  // symlink_status looks at the link itself. A plain exists would follow it and call a link left
  // behind with a dead target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(sim.Link())));
  EXPECT_EQ(ReadFile(sim.RecordFolder() / "commands.txt"), "ESC @\nTEXT \"Hello\"\nLF\nGS V m=0\n");
  EXPECT_EQ(ReadFile(sim.RecordFolder() / "received.bin").size(), 11u);
  EXPECT_EQ(test::ReadPng((sim.RecordFolder() / "paper.png").string()).width, 576);
}

TEST(RzsimProgram, SigtermWritesTheRecord) {
  RzsimProcess sim("sigterm");
  sim.Start();
  ASSERT_TRUE(sim.WaitReady());
  kill(sim.Pid(), SIGTERM);
  EXPECT_EQ(sim.WaitExit(), 0);
  EXPECT_TRUE(fs::exists(sim.RecordFolder() / "paper.png"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(sim.Link())));
}

TEST(RzsimProgram, RefusesALinkThatExists) {
  RzsimProcess sim("exists");
  // An ordinary file takes the link's place. The program has to give up with status 2, say why in
  // the ready file and leave the content untouched.
  std::ofstream(sim.Link()) << "taken";
  sim.Start();
  EXPECT_EQ(sim.WaitExit(), 2);
  EXPECT_EQ(ReadFile(sim.Ready()), "error=link-exists\n");
  EXPECT_EQ(ReadFile(sim.Link()), "taken");
}

TEST(RzsimProgram, UsbPrinterLeavesAndRejoins) {
  RzsimProcess sim("usb");
  sim.Start({"--interface", "usb", "--serial-number", "UU000001"});
  ASSERT_TRUE(sim.WaitReady());
  EXPECT_EQ(sim.Control("usb-path"),
            "OK \\\\?\\usb#vid_2b9d&pid_7a08#UU000001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
  EXPECT_EQ(sim.Control("usb unplugged"), "OK");
  // The reply can arrive before the link is gone, so the test polls. The terminal is opened only
  // after the link has come back.
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(fs::symlink_status(sim.Link())); }));
  EXPECT_EQ(sim.Control("usb-path"), "OK -");
  EXPECT_EQ(sim.Control("usb plugged"), "OK");
  EXPECT_TRUE(WaitFor([&] { return fs::exists(fs::symlink_status(sim.Link())); }));
  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  WriteAll(tty, Hex("10 04 01"));
  EXPECT_EQ(ReadBytes(tty, 1), Hex("16"));
}

TEST(RzsimProgram, SerialPrinterSaysXoffWhenItStopsReading) {
  RzsimProcess sim("xoff");
  sim.Start();
  ASSERT_TRUE(sim.WaitReady());
  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  EXPECT_EQ(sim.Control("input stall"), "OK");
  // With reading stalled, 3500 bytes are enough to make the printer send XOFF (13). XON (11)
  // follows once it reads again.
  const Bytes text(3500, 'x');
  WriteAll(tty, text);
  EXPECT_EQ(ReadBytes(tty, 1), Hex("13"));
  EXPECT_EQ(sim.Control("input normal"), "OK");
  EXPECT_EQ(ReadBytes(tty, 1), Hex("11"));
}

// The restart is counted from when the reset arrives, not from the loop's last wake-up: after
// a quiet spell the printer still stays off the line for the whole restart time.
TEST(RzsimProgram, RestartAfterAQuietSpellLastsItsWholeTime) {
  RzsimProcess sim("restart");
  sim.Start({"--restart-ms", "500"});
  ASSERT_TRUE(sim.WaitReady());
  const int tty = sim.OpenTerminal();
  ASSERT_GE(tty, 0);
  ASSERT_EQ(sim.Control("dsr"), "OK 1");
  // If the restart were counted from the last wake-up, it would end about 100 ms after the reset,
  // as 400 of its 500 ms would already have passed.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const auto sent = std::chrono::steady_clock::now();
  WriteAll(tty, Hex("1B 3D 02 'RESET' 1B 3D 03"));
  // Without this wait the next one could see the OK 1 from before the reset and finish too early.
  ASSERT_TRUE(WaitFor([&] { return sim.Control("dsr") == "OK 0"; })) << "the reset was not taken";
  ASSERT_TRUE(WaitFor([&] { return sim.Control("dsr") == "OK 1"; }));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
}

TEST(RzsimProgram, ServesThePrinterOverTcp) {
  RzsimProcess sim("tcp");
  sim.Start({"--interface", "lan", "--tcp", "0"});
  ASSERT_TRUE(sim.WaitReady());
  const int fd = Connect(sim.Port("tcp"));
  ASSERT_GE(fd, 0);
  WriteAll(fd, Hex("1D 65 'READVARI'"));
  EXPECT_EQ(ReadBytes(fd, 11), Hex("37 61 'AB123456' 0D"));
  EXPECT_EQ(sim.Control("restart"), "OK");
  // Notice and status, 3 + 4 bytes, come over the connection that was opened before the restart.
  EXPECT_EQ(ReadBytes(fd, 7), Hex("3B 31 00 14 00 00 0F")) << "the connection outlives the restart";
  close(fd);
}

TEST(RzsimProgram, TcpPortAndCancel) {
  RzsimProcess sim("cancel");
  sim.Start({"--interface", "lan", "--tcp", "0"});
  ASSERT_TRUE(sim.WaitReady());
  EXPECT_EQ(sim.Control("tcp-port"), "OK " + sim.ReadyValue("tcp"));
  const int fd = Connect(sim.Port("tcp"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sim.Control("input stall"), "OK");
  WriteAll(fd, Bytes(3000, 'x'));
  // The stalled printer has to hold some of the data before the cancel, or there would be nothing
  // to drop. The test therefore waits until the status no longer says queued=0.
  EXPECT_TRUE(WaitFor([&] { return sim.Control("status").find(" queued=0 ") == std::string::npos; }));
  EXPECT_EQ(sim.Control("cancel"), "OK");
  EXPECT_TRUE(ReadBytes(fd, 1).empty()) << "the connection that carried the data is closed";
  close(fd);
  const std::string status = sim.Control("status");
  EXPECT_NE(status.find(" queued=0 "), std::string::npos) << status;
  EXPECT_NE(status.find(" cancels=1"), std::string::npos) << status;
}

}  // namespace
}  // namespace rzsim
