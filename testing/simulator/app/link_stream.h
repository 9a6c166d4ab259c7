#pragma once
// A non-blocking byte stream (socket or terminal) with a queue for what could not be written yet.
#include "bytes.h"

namespace rzsim {

class LinkStream {
 public:
  enum class ReadResult { Data, Nothing, Closed };
  static constexpr std::size_t kMaxQueued = 1u << 20;

  explicit LinkStream(int fd = -1) : fd_(fd) {}
  ~LinkStream() { Close(); }
  LinkStream(LinkStream&& other) noexcept;
  LinkStream& operator=(LinkStream&& other) noexcept;
  LinkStream(const LinkStream&) = delete;
  LinkStream& operator=(const LinkStream&) = delete;

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Appends up to `max` bytes to `out`.
  ReadResult Read(std::size_t max, Bytes& out);
  // Queues the bytes and writes what the descriptor takes now; false when the queue overflowed.
  bool Send(ByteView bytes);
  void Flush();
  bool WantsWrite() const { return !queued_.empty(); }
  void DropQueued() { queued_.clear(); }
  void Close();

 private:
  int fd_;
  Bytes queued_;
};

// Accepts one waiting connection as a non-blocking stream (closed stream when none is waiting).
LinkStream AcceptClient(int listenFd);

}  // namespace rzsim
