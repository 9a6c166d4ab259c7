/*
 * Forwards calls to a shared status block that may be absent, sparing callers the check.
 */
#include "monitor_block.h"

#include "log.h"

namespace rz::zenqlm {

void MonitorBlock::Create() {
  // A repeated call must not overwrite a block in use.
  if (block_) return;
  block_ = monitor::SharedStatusBlock::OpenOrCreate();
  if (!block_) {
    LogLine(L"status block unavailable (error %lu)", GetLastError());
    return;
  }
  block_->Write(monitor::MonitorCreationValues());
}

void MonitorBlock::Close() { block_.reset(); }

bool MonitorBlock::Read(monitor::StatusBlock& out) { return block_ && block_->Read(out); }

bool MonitorBlock::TryRead(monitor::StatusBlock& out) { return block_ && block_->TryRead(out); }

void MonitorBlock::Update(const std::function<void(monitor::StatusBlock&)>& change) {
  if (block_) block_->Update(change);
}

monitor::StatusBlock MonitorBlock::Snapshot() {
  monitor::StatusBlock block{};
  // The result can be ignored: without a section the block stays zero.
  Read(block);
  return block;
}

}  // namespace rz::zenqlm
