#pragma once
// The printer's end of a pseudo-terminal, and the symbolic link through which the host finds it.
#include <string>

#include "link_stream.h"

namespace rzsim {

class PtyLink {
 public:
  enum class LinkResult { Made, Exists, Failed };

  PtyLink() = default;
  ~PtyLink() { Close(); }
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // A new terminal in raw mode; nobody has its other end open yet.
  bool Open(std::string& error);
  // symlink(2) `path` -> the terminal; fails (Exists) when `path` is there already.
  LinkResult MakeLink(const std::string& path, std::string& error);
  // Removes the link if it still points at this terminal.
  void RemoveLink();
  // Removes the link and closes the terminal: the host's handle on it breaks.
  void Close();

  bool IsOpen() const { return stream_.IsOpen(); }
  int Fd() const { return stream_.Fd(); }
  const std::string& TerminalName() const { return terminal_; }
  // True while the host has the terminal open.
  bool HostAttached() const;
  LinkStream& Stream() { return stream_; }

 private:
  LinkStream stream_;
  std::string terminal_;
  std::string linkPath_;
};

}  // namespace rzsim
