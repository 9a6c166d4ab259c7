/*
 * Moves bytes between callers and a non-blocking descriptor that the stream owns. What the
 * descriptor does not take at once waits in a queue, which Send and Flush empty from the front. A
 * failed write closes nothing by itself.
 */
#include "link_stream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "socket_util.h"

namespace rzsim {

// The other stream is left with -1, so its destructor does not close the descriptor that moved
// here.
LinkStream::LinkStream(LinkStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), queued_(std::move(other.queued_)) {}

LinkStream& LinkStream::operator=(LinkStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    queued_ = std::move(other.queued_);
  }
  return *this;
}

LinkStream::ReadResult LinkStream::Read(std::size_t max, Bytes& out) {
  if (fd_ < 0) return ReadResult::Closed;
  std::uint8_t buffer[4096];
  const ssize_t n = read(fd_, buffer, std::min(max, sizeof buffer));
  if (n > 0) {
    out.insert(out.end(), buffer, buffer + n);
    return ReadResult::Data;
  }
  // No data for now. End of stream and other errors count as Closed.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return ReadResult::Nothing;
  return ReadResult::Closed;
}

bool LinkStream::Send(ByteView bytes) {
  if (fd_ < 0) return false;
  // Bytes that would take the queue past kMaxQueued are dropped whole, never in part; what was
  // queued earlier is still written.
  const bool fits = queued_.size() + bytes.size() <= kMaxQueued;
  if (fits) Append(queued_, bytes);
  Flush();
  return fits;
}

void LinkStream::Flush() {
  while (fd_ >= 0 && !queued_.empty()) {
    const ssize_t n = write(fd_, queued_.data(), queued_.size());
    if (n <= 0) return;  // full for now (or gone: the next read tells)
    queued_.erase(queued_.begin(), queued_.begin() + n);
  }
}

void LinkStream::Close() {
  CloseFd(fd_);
  queued_.clear();
}

LinkStream AcceptClient(int listenFd) {
  const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return LinkStream(fd);
}

}  // namespace rzsim
