/*
 * Builds and removes what the drawer tests share: a registry entry for a drawer, a control object
 * and a claimed drawer object on the simulated printer's port. SetUp makes only the control; a
 * test calls OpenDrawerObject when it wants the drawer, and EnableDrawer after that. The drawer is
 * given the base fixture's port seam as a raw pointer, so it has to be destroyed before the base
 * is torn down.
 */
#include "drawer_fixture.h"

#include "opos/drawer/c_cd_device.h"
#include "opos/drawer/drawer_settings.h"
#include "device_entries_lock.h"
#include "win32/registry.h"
#include "window_search.h"

#include <iostream>

namespace rz::opos::testing {

// Process 1234 with "RZ240SER" gets "RZ240SERDR1_T1234", which keeps parallel test processes
// apart. The key path is computed from deviceName_, so that member must stay declared first.
DrawerEntryKey::DrawerEntryKey(const std::string& modelText,
                               const std::vector<std::pair<std::string, std::string>>& values)
    : deviceName_(modelText + "DR1_T" + std::to_string(GetCurrentProcessId())),
      keyPath_(CashDrawerKeyPath(deviceName_)) {
  harness::DeviceEntriesLock lock;
  // A key left by an earlier process with the same id would otherwise leak old values into this
  // entry.
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath_);
  win32::CreateKey(HKEY_LOCAL_MACHINE, keyPath_);
  win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath_, "DeviceName", deviceName_);
  for (const auto& [name, value] : values) win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath_, name, value);
}

DrawerEntryKey::~DrawerEntryKey() {
  harness::DeviceEntriesLock lock;
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath_);
  // The same path under the current user goes too, so a per-user record cannot outlive the entry.
  win32::DeleteKeyTree(HKEY_CURRENT_USER, keyPath_);
}

void DrawerOnSimulatorTest::SetUp() {
  PrinterOnSimulatorTest::SetUp();
  drawerControl = new TestControlObject;
}

void DrawerOnSimulatorTest::TearDown() {
  // The drawer goes first, while its entry, control object and port still exist.
  drawer.reset();
  drawerKey.reset();
  if (drawerControl != nullptr) drawerControl->Release();
  PrinterOnSimulatorTest::TearDown();
}

void DrawerOnSimulatorTest::OpenDrawerObject(const std::string& capStatus, const std::string& drawerOpenTimeout) {
  drawerKey = std::make_unique<DrawerEntryKey>(
      "RZ240SER", std::vector<std::pair<std::string, std::string>>{{"Port", sim.PortName()},
                                                                   {"Protocol", "115200,N,8,1,x"},
                                                                   {"ID", id_},
                                                                   {"CapStatus", capStatus},
                                                                   {"DrawerOpenTimeout", drawerOpenTimeout}});
  drawer = std::make_unique<CCashDrawer>(seam_.get());
  // A failed ASSERT here leaves only this helper; the calling test runs on with the drawer
  // unopened or unclaimed.
  ASSERT_EQ(drawer->OpenService("CashDrawer", drawerKey->DeviceName(), drawerControl), 0);
  ASSERT_EQ(drawer->Claim(1000), 0);
}

// The property write returns nothing, so the outcome is read back from ResultCode; a failure also
// prints the commands the printer recorded.
long DrawerOnSimulatorTest::EnableDrawer(long enable) {
  drawer->SetPropertyNumber(3, enable);
  const long result = DrawerResult();
  if (result != OPOS_SUCCESS) {
    std::cout << "drawer DeviceEnabled = " << enable << " answered " << result << "; what the printer got:\n"
              << RecordedCommands();
  }
  return result;
}

HWND DrawerWindowOfThisThread() {
  return harness::FindThreadWindow(GetCurrentThreadId(), [](HWND window) {
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    // Class and title must both match, and the search covers the calling thread only, so call it
    // on the thread that opened the drawer.
    return harness::ClassOf(window) == L"RZCashDrawerSOWindow" && std::string(title) == CCDDevice::kTitle;
  });
}

}  // namespace rz::opos::testing
