// The enable sequence of a serial, USB or parallel device on the printer link.
#include "opos/service/printer_device_link.h"

#include <algorithm>
#include <cstdint>

#include "opos/link/decimal_text.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

constexpr DWORD kSettleBeforeInitialiseMs = 100;

// 3 x ResetTimeout in milliseconds, kept within 32 bits. Never -1 (no limit): a negative
// ResetTimeout fails the wait at once.
long SemaphoreTimeout(const CPrinterSettings& settings) {
  // Widened to 64 bits before multiplying, since 3 x 1000000000 no longer fits in 32. A
  // ResetTimeout of 10000 gives 30000 ms, and -1 gives -3.
  const std::int64_t timeout = 3 * static_cast<std::int64_t>(ParseDecimal(settings.resetTimeout));
  return static_cast<long>(std::clamp<std::int64_t>(timeout, INT32_MIN, INT32_MAX));
}

}  // namespace

// Both links are built on the same device state, link settings, log and log lock of the owner, so
// the owner must outlive this object.
PrinterDeviceLink::PrinterDeviceLink(CPOSPrinter& owner)
    : owner_(owner),
      comm_(&owner, &owner.DeviceState(), &owner.LinkSettings(), &owner.Log(), &owner.LogLock()),
      lan_(&owner, &owner.DeviceState(), &owner.LinkSettings(), &owner.Log(), &owner.LogLock()),
      outputOwner_(owner) {}

PrinterDeviceLink::~PrinterDeviceLink() { Close(); }

// Must succeed before Start. On success DevEn stays held until Close, while Exch covers only the
// device open. Each failure path gives back what was taken, so the caller need not call Close
// after an error.
std::int32_t PrinterDeviceLink::Open() {
  const std::int32_t taken = TakeSemaphores();
  if (taken != OPOS_SUCCESS) return taken;
  const std::int32_t opened = OpenPrinterWhileExchanged();
  if (opened != OPOS_SUCCESS) {
    // Exch was already given back inside OpenPrinterWhileExchanged, whatever its result, so only
    // DevEn is left to release.
    locks_.UnlockDevEnSemaphore();
    return opened;
  }
  owner_.PrepareEnable();
  if (owner_.Settings().IsLan()) {
    // The device open connected the LAN printer and reset it already.
    lan_.InitEnableState();
    lan_.SetOutputOwner(&outputOwner_);
    // From here on this flag makes Start, StopThreads and Close take the LAN branch; portOpen_
    // stays false for such a device.
    lanConnected_ = true;
    return OPOS_SUCCESS;
  }
  comm_.InitEnableState();
  std::int32_t port = OpenPortForWork();
  if (port == OPOS_SUCCESS) port = RestoreAtEnable();
  if (port != OPOS_SUCCESS) locks_.UnlockDevEnSemaphore();
  return port;
}

std::int32_t PrinterDeviceLink::TakeSemaphores() {
  const std::string& name = owner_.DeviceRegistryName();
  const long timeout = SemaphoreTimeout(owner_.Settings());
  if (!locks_.LockDevEnSemaphore(name, timeout)) return OPOS_E_TIMEOUT;
  if (!locks_.LockExchSemaphore(name, timeout)) {
    // Without this, a timeout on Exch would leave DevEn held although the enable failed.
    locks_.UnlockDevEnSemaphore();
    return OPOS_E_TIMEOUT;
  }
  return OPOS_SUCCESS;
}

std::int32_t PrinterDeviceLink::OpenPrinterWhileExchanged() {
  // Stays the answer when the settings cannot be reloaded; the device is then not opened at all.
  std::int32_t result = OPOS_E_FAILURE;
  if (owner_.ReloadDeviceSettings()) {
    // The names are set after the reload and before OpenPrinterPort, which receives both links
    // through the context.
    comm_.SetDeviceName(owner_.DeviceRegistryName());
    lan_.SetDeviceName(owner_.DeviceRegistryName());
    PrinterPortContext context{owner_.DeviceRegistryName(), owner_.LinkSettings(), comm_, lan_};
    result = OpenPrinterPort(context);
  }
  locks_.UnlockExchSemaphore();
  return result;
}

std::int32_t PrinterDeviceLink::OpenPortForWork() {
  const CPrinterSettings& settings = owner_.Settings();
  const std::int32_t result = comm_.OpenPort(settings.port, settings.protocol, settings.IsParallel() ? 1 : 0,
                                             settings.IsSerial() ? 1 : 0, settings.IsUsb() ? 1 : 0, settings.id,
                                             settings.resetTimeout);
  if (result != OPOS_SUCCESS) return result;
  // Set only after a successful open, so Close never closes a port that this method failed to
  // open.
  portOpen_ = true;
  comm_.SetOutputOwner(&outputOwner_);
  return OPOS_SUCCESS;
}

// A USB printer that does not take the first reset gets a second, lighter one.
std::int32_t PrinterDeviceLink::RestoreAtEnable() {
  const CPrinterSettings& settings = owner_.Settings();
  // With recovery off the printer is not touched here, and bytes already received are kept too.
  if (settings.errorRecoveryOff) return OPOS_SUCCESS;
  if (!settings.IsSerial()) {
    comm_.ClearReceivedBytes();
    comm_.RecvDataInisitlaize();
  }
  CRJDevice* station = owner_.Station();
  // Goes through the receipt station when there is one, otherwise straight to the link. Both
  // report success as 0.
  const auto restore = [&](std::int32_t mode) {
    return station != nullptr ? station->RestorePrinter(mode, 1) : comm_.RestorePrinter(mode);
  };
  if (restore(1) == 0) return OPOS_SUCCESS;
  if (settings.IsUsb() && restore(0) == 0) return OPOS_SUCCESS;
  owner_.WriteLog(kLogError, "  The printer could not be restored at enable", kKindError);
  // Undoes OpenPortForWork. Clearing portOpen_ makes a later Start fail and keeps Close from
  // closing the port a second time; Open releases DevEn.
  comm_.SetOutputOwner(nullptr);
  comm_.ClosePort();
  portOpen_ = false;
  return OPOS_E_FAILURE;
}

// The OutputIDs continue from the OutputID property; once the threads run, the printer is
// initialised through the receipt station.
std::int32_t PrinterDeviceLink::Start() {
  if (!portOpen_ && !lanConnected_) return OPOS_E_FAILURE;
  // Set before the threads start, so that the Close after a failed start still runs the matching
  // stop routine.
  threadsRunning_ = true;
  int started = 0;
  if (lanConnected_) {
    lan_.SetOutputIdCounter(owner_.Properties().OutputID);
    started = lan_.StartThreads();
  } else {
    comm_.SetOutputIdCounter(owner_.Properties().OutputID);
    // Remembered so that StopThreads stops the same set that was started, without consulting the
    // settings again.
    serialThreads_ = owner_.Settings().IsSerial();
    started = serialThreads_ ? comm_.StartThreads() : comm_.StartParallelThreads();
  }
  // The thread starters report success as 1, unlike the OPOS result codes, where success is 0.
  if (started != 1) {
    owner_.WriteLog(kLogError, "  The link threads could not be started", kKindError);
    Close();
    return OPOS_E_FAILURE;
  }
  Sleep(kSettleBeforeInitialiseMs);
  const long initialised = owner_.SendInitializeCommand();
  if (initialised == OPOS_SUCCESS) return OPOS_SUCCESS;
  owner_.WriteLog(kLogError, "  The initialise command failed", kKindError);
  // A failed initialise undoes the whole enable: threads stopped, port or connection closed,
  // semaphores released. The printer's own result code goes back to the caller.
  Close();
  return initialised;
}

void PrinterDeviceLink::StopThreads() {
  if (!threadsRunning_) return;
  // Reads lanConnected_, so Close must call this before it clears that flag.
  if (lanConnected_) {
    lan_.StopThreads();
  } else if (serialThreads_) {
    comm_.StopThreads();
  } else {
    comm_.StopParallelThreads();
  }
  threadsRunning_ = false;
}

// Can be called in any state and more than once, since the flags skip steps that do not apply. The
// threads stop before the port or connection they use is closed, and the semaphores go last, so
// whoever waits for DevEn gets in only after the device is let go.
void PrinterDeviceLink::Close() {
  StopThreads();
  if (lanConnected_) {
    lan_.Disconnect();
    lan_.SetOutputOwner(nullptr);
    lanConnected_ = false;
  }
  if (portOpen_) {
    comm_.ClosePort();
    portOpen_ = false;
  }
  comm_.SetOutputOwner(nullptr);
  locks_.UnlockExchSemaphore();
  locks_.UnlockDevEnSemaphore();
}

// The second argument has no effect here; only the mode reaches the link.
std::int32_t PrinterDeviceLink::RestorePrinter(std::int32_t mode, std::int32_t) { return comm_.RestorePrinter(mode); }

}  // namespace rz::opos
