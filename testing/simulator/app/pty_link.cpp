/*
 * Makes a pseudo-terminal whose master end becomes the program's stream, and on request a symbolic
 * link to the terminal's name. Open first closes what was open before, and MakeLink has to come
 * after it, as the link points at the new name. Close removes the link before it clears that name,
 * because RemoveLink compares the two.
 */
#include "pty_link.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace rzsim {

bool PtyLink::Open(std::string& error) {
  Close();
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    error = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) close(master);
    return false;
  }
  char name[PATH_MAX];
  if (ptsname_r(master, name, sizeof name) != 0) {
    error = "ptsname failed";
    close(master);
    return false;
  }
  // Raw mode is set through the terminal's own end, which is closed again at once: the master
  // then reports a hang-up until the host opens the terminal, so nothing is sent to nobody.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave >= 0) {
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    close(slave);
  }
  stream_ = LinkStream(master);
  terminal_ = name;
  return true;
}

PtyLink::LinkResult PtyLink::MakeLink(const std::string& path, std::string& error) {
  // symlink never replaces an existing path, so whatever is there stays.
  if (symlink(terminal_.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    return errno == EEXIST ? LinkResult::Exists : LinkResult::Failed;
  }
  linkPath_ = path;
  return LinkResult::Made;
}

void PtyLink::RemoveLink() {
  if (linkPath_.empty()) return;
  char target[PATH_MAX];
  const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
  // Deleted only while it still points at this terminal: the path may have been given to something
  // else since.
  if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == terminal_) unlink(linkPath_.c_str());
  linkPath_.clear();
}

void PtyLink::Close() {
  RemoveLink();
  stream_.Close();
  terminal_.clear();
}

bool PtyLink::HostAttached() const {
  if (!stream_.IsOpen()) return false;
  // A timeout of 0 looks without waiting; POLLHUP means that nobody has the terminal's own end
  // open.
  pollfd p{stream_.Fd(), POLLIN, 0};
  return poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

}  // namespace rzsim
