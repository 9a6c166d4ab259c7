// CheckHealth of CPOSPrinter: only the internal test is supported; it asks the link whether
// the printer is present and powered and reports the outcome in CheckHealthText.
#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/log_format.h"
#include "opos/link/shared_port_lock.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/method_checks.h"

namespace rz::opos {
namespace {

// Runs the health check that the level asks for and leaves its outcome in CheckHealthText.
// CheckHealth tests claim, enable and state, then passes control to one method for each level.
// Only the internal one reaches the link, through IsPrinterPresent; the other two set a text and
// return OPOS_E_ILLEGAL.
constexpr long kHealthInternal = 1;
constexpr long kHealthExternal = 2;
constexpr long kHealthInteractive = 3;

}  // namespace

long CPOSPrinter::CheckHealth(long level) {
  constexpr std::string_view kName = "CPOSPrinter::CheckHealth";
  EnterMethod(kName, {{"Level", level}});
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  const long state = GetState();
  // State is tested before the level, so an unknown level on a busy printer gives OPOS_E_BUSY. An
  // error state gives OPOS_E_FAILURE.
  if (state == OPOS_S_BUSY) return ExitMethod(OPOS_E_BUSY, kName);
  if (state == OPOS_S_ERROR) return ExitMethod(OPOS_E_FAILURE, kName);
  switch (level) {
    case kHealthInternal:
      return ExitMethod(DoCheckHealthInternal(), kName);
    case kHealthExternal:
      return ExitMethod(DoCheckHealthExternal(), kName);
    case kHealthInteractive:
      return ExitMethod(DoCheckHealthInteractive(), kName);
    default:
      return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
}

// Has its own log entry and exit inside those of CheckHealth, and the code it returns passes
// through ExitMethod a second time there.
long CPOSPrinter::DoCheckHealthInternal() {
  constexpr std::string_view kName = "CPOSPrinter::DoCheckHealthInternal";
  EnterMethod(kName);
  if (!IsPrinterPresent()) {
    properties_.CheckHealthText = "Internal HCheck: OFF/OFFLINE";
    return ExitMethod(OPOS_E_NOHARDWARE, kName);
  }
  SetCheckHealthText("Internal HCheck : Successful");
  return ExitMethod(OPOS_SUCCESS, kName);
}

long CPOSPrinter::DoCheckHealthExternal() {
  constexpr std::string_view kName = "CPOSPrinter::DoCheckHealthExternal";
  EnterMethod(kName);
  SetCheckHealthText("External HCheck : Not Supported");
  return ExitMethod(OPOS_E_ILLEGAL, kName);
}

long CPOSPrinter::DoCheckHealthInteractive() {
  constexpr std::string_view kName = "CPOSPrinter::DoCheckHealthInteractive";
  EnterMethod(kName);
  SetCheckHealthText("Interactive HCheck : Not Supported");
  return ExitMethod(OPOS_E_ILLEGAL, kName);
}

// Writes the property and logs it as a property set, so the log shows the text the application
// will read.
void CPOSPrinter::SetCheckHealthText(const std::string& text) {
  properties_.CheckHealthText = text;
  WriteLog(kLogInfo, "  CheckHealthText is " + text, kKindPropSet);
}

// By the interface of the device entry; a link this build cannot reach is not present.
bool CPOSPrinter::IsPrinterPresent() {
  if (settings_.IsLan()) {
    const CCommDeviceLAN* lan = link_->LanLink();
    return lan != nullptr && lan->IsPowerOn() != 0;
  }
  CCommDevice* comm = link_->SerialLink();
  if (comm == nullptr) return false;
  // A serial printer is asked for its power state; the remaining interfaces are judged by the port
  // status below.
  if (settings_.IsSerial()) return comm->IsPowerOn() != 0;
  // The lock is held until the status has been read, because the scope object is destroyed only
  // after the return value is computed.
  SharedPortScope lock(comm->SharedPort());
  return comm->CheckPortStatus() != 0;
}

}  // namespace rz::opos
