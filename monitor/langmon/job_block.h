#pragma once
#include <functional>
#include <string>

#include "monitor_port.h"
#include "status_block.h"

namespace rz::zenqlm {

// Changes the status block on behalf of a port, marking the port block-busy meanwhile.
void UpdateBlockFor(PortContext& port, const std::function<void(monitor::StatusBlock&)>& change);

// The block's status now (0 when there is no block).
int BlockStatus();

// Names the port's job in the block: printer name and, for a job whose status is followed,
// its document and user (blockDocument, blockUser); the names stay as they are while a cancel
// request for another document is pending.
void WriteJobNames(PortContext& port, bool withJob);

// Clears the job's user and document from the block.
void ClearJobNames(PortContext& port);

// Unicode to ANSI text of the system code page, as the block holds it.
std::string BlockText(const std::wstring& text);

}  // namespace rz::zenqlm
