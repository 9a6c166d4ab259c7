#pragma once
#include <functional>
#include <memory>

#include "shared_status_block.h"

namespace rz::zenqlm {

// The monitor's side of the status-monitor connection block. Without a section every call
// does nothing (and reads report failure).
class MonitorBlock {
 public:
  // CreateStatusBlock: opens or creates the section and writes it all zero.
  void Create();
  void Close();
  bool Available() const { return block_ != nullptr; }

  bool Read(monitor::StatusBlock& out);
  bool TryRead(monitor::StatusBlock& out);
  void Update(const std::function<void(monitor::StatusBlock&)>& change);
  monitor::StatusBlock Snapshot();  // zero when unavailable

 private:
  std::unique_ptr<monitor::SharedStatusBlock> block_;
};

}  // namespace rz::zenqlm
