/*
 * Supplies the two starting contents of a StatusBlock and decides whether its cancel request means
 * a given job.
 */
#include "status_block.h"

namespace rz::monitor {

StatusBlock MonitorCreationValues() { return StatusBlock{}; }

StatusBlock StatusWindowCreationValues() {
  StatusBlock block{};
  block.status = kStatusOnline;
  SetField(block.refreshText, "5");
  block.displayMode = kDisplayOnlyErrors;
  block.reserved2128 = 1;
  block.windowX = kWindowPositionUnset;
  block.windowY = kWindowPositionUnset;
  return block;
}

bool CancelRequestedFor(const StatusBlock& block, std::string_view portName, std::string_view documentName) {
  // An empty documentName is refused, as it would otherwise equal the field of a block whose job
  // has been cleared.
  return block.cancelRequest == kCancelRequested && !documentName.empty() && FieldText(block.portName) == portName &&
         FieldText(block.documentName) == documentName;
}

}  // namespace rz::monitor
