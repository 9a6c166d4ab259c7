/*
 * Keeps two independent locks for a device name, each a named semaphore with a count of one that
 * exists here only while it is wanted or held. Both pairs of methods run through the same two
 * helpers, which keep the pointer and its held flag in step.
 */
#include "opos/link/usb_pairing.h"

namespace rz::opos {

BOOL CDeviceExchangeLocks::LockOne(std::unique_ptr<win32::NamedSemaphore>& semaphore, bool& held,
                                   const std::string& name, long timeoutMs) {
  // Locks do not nest: a repeated lock succeeds without counting, and one unlock frees it.
  if (held) return TRUE;
  // Without this check, -2 would become a wait of 4294967294 ms.
  if (timeoutMs < 0 && timeoutMs != -1) return FALSE;
  semaphore = std::make_unique<win32::NamedSemaphore>(name, 1, 1);
  const DWORD wait = timeoutMs == -1 ? INFINITE : static_cast<DWORD>(timeoutMs);
  if (semaphore->IsValid() && win32::Holds(semaphore->Wait(wait))) {
    held = true;
    return TRUE;
  }
  semaphore.reset();
  return FALSE;
}

void CDeviceExchangeLocks::UnlockOne(std::unique_ptr<win32::NamedSemaphore>& semaphore, bool& held) {
  if (!held) return;
  semaphore->Release();
  semaphore.reset();
  held = false;
}

BOOL CDeviceExchangeLocks::LockDevEnSemaphore(const std::string& deviceName, long timeoutMs) {
  return LockOne(devEn_, devEnHeld_, deviceName + "DevEn", timeoutMs);
}

BOOL CDeviceExchangeLocks::LockExchSemaphore(const std::string& deviceName, long timeoutMs) {
  return LockOne(exch_, exchHeld_, deviceName + "Exch", timeoutMs);
}

void CDeviceExchangeLocks::UnlockDevEnSemaphore() { UnlockOne(devEn_, devEnHeld_); }
void CDeviceExchangeLocks::UnlockExchSemaphore() { UnlockOne(exch_, exchHeld_); }

}  // namespace rz::opos
