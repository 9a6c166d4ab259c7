#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "opos/drawer/c_cash_drawer.h"
#include "printer_on_simulator.h"

namespace rz::opos::testing {

// A CashDrawer device entry in the registry (64-bit view of HKEY_LOCAL_MACHINE) for the
// lifetime of the object, named after a model text and this process as the printer's entry
// (DeviceEntryKey) is, with "DR1" for "PRT"; removed at the end.
class DrawerEntryKey {
 public:
  DrawerEntryKey(const std::string& modelText, const std::vector<std::pair<std::string, std::string>>& values);
  ~DrawerEntryKey();
  DrawerEntryKey(const DrawerEntryKey&) = delete;
  DrawerEntryKey& operator=(const DrawerEntryKey&) = delete;

  const std::string& DeviceName() const { return deviceName_; }

 private:
  std::string deviceName_;
  std::string keyPath_;
};

// The drawer's hidden device window made on this thread (other test processes have theirs),
// or null.
HWND DrawerWindowOfThisThread();

// The printer's service object and a cash drawer service object in this process, both on
// the simulator's serial port through one port-sharing stand-in, as in a POS application.
class DrawerOnSimulatorTest : public PrinterOnSimulatorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A drawer entry for the simulator's port and a drawer object opened on it.
  void OpenDrawerObject(const std::string& capStatus = "T", const std::string& drawerOpenTimeout = "2500");
  long EnableDrawer(long enable);
  long DrawerResult() { return drawer->GetPropertyNumber(6); }
  static HWND DrawerWindow() { return DrawerWindowOfThisThread(); }

  // The drawer's own control object.
  TestControlObject* drawerControl = nullptr;
  std::unique_ptr<DrawerEntryKey> drawerKey;
  std::unique_ptr<CCashDrawer> drawer;
};

}  // namespace rz::opos::testing
