#include "job_block.h"

#include "monitor_state.h"
#include "win32/text.h"

namespace rz::zenqlm {

using monitor::SetField;
using monitor::StatusBlock;

void UpdateBlockFor(PortContext& port, const std::function<void(StatusBlock&)>& change) {
  port.blockBusy = true;
  Monitor::Instance().Block().Update(change);
  port.blockBusy = false;
}

int BlockStatus() { return Monitor::Instance().Block().Snapshot().status; }

std::string BlockText(const std::wstring& text) { return win32::Utf16ToAnsi(text); }

namespace {

// A pending cancel request is for the document the block names; writing this job's names over
// another's would turn the request into one for this job.
bool RequestNamesAnotherDocument(const StatusBlock& block, const std::string& document) {
  return block.cancelRequest == monitor::kCancelRequested && monitor::FieldText(block.documentName) != document;
}

}  // namespace

void WriteJobNames(PortContext& port, bool withJob) {
  const std::string printer = BlockText(port.printerName);
  UpdateBlockFor(port, [&](StatusBlock& block) {
    SetField(block.printerName, printer);
    if (!withJob || RequestNamesAnotherDocument(block, port.blockDocument)) return;
    SetField(block.documentName, port.blockDocument);
    SetField(block.userName, port.blockUser);
  });
}

void ClearJobNames(PortContext& port) {
  UpdateBlockFor(port, [](StatusBlock& block) {
    SetField(block.userName, "");
    SetField(block.documentName, "");
  });
}

}  // namespace rz::zenqlm
