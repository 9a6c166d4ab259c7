// Device entries read and written in the registry's 64-bit view, as the medium left them.
#include "device_registry.h"

#include <gtest/gtest.h>

#include "device_entries_lock.h"
#include "entry_seeder.h"
#include "win32/registry.h"

namespace rz::setup {
namespace {

// Works on real keys under HKEY_LOCAL_MACHINE. The lock is a member, so it is held from before the
// test body until after TearDown has removed the entries.
class DeviceRegistryTest : public ::testing::Test {
 protected:
  // The test lists the POSPrinter key.
  harness::DeviceEntriesLock lock_;
  // Runs after a failed ASSERT too, but removes only what is in names_; a test that builds a name
  // by hand has to add it there itself.
  void TearDown() override {
    for (const std::string& name : names_) testing::RemoveEntries(name);
  }
  // The name is recorded before any key exists, so a test that stops halfway still gets its
  // entries removed.
  std::string Name(const std::string& prefix, const std::string& tail = "PRT") {
    names_.push_back(prefix + testing::UniqueDigits(6) + tail);
    return names_.back();
  }
  // nullopt stands for a value that is not there, which the tests use to show that nothing was
  // written.
  static std::optional<std::string> Value(const std::string& path, const char* name) {
    return win32::ReadStringValue(HKEY_LOCAL_MACHINE, path, name);
  }
  std::vector<std::string> names_;
};

TEST_F(DeviceRegistryTest, DrawerValuesGoOnlyIntoExistingDrawerKeys) {
  for (const char* prefix : {"KM730USB", "KM730SER"}) {
    const std::string name = Name(prefix);
    ASSERT_TRUE(testing::SeedPrinterEntry(name));
    const std::string drawer1 = DrawerName(name, 1);
    ASSERT_TRUE(testing::SeedDrawerEntry(drawer1, "old"));
    CDeviceEntry entry;
    ReadDeviceEntry(name, "", entry);
    entry[kPort] = "USB123456";
    entry[kProtocol] = "9600,E,7,1,x";
    // An empty name tells WriteDeviceEntry that there is no second drawer; the last check of the
    // loop shows that the save did not create its key.
    const std::string drawer2 = DrawerKeyExists(DrawerName(name, 2)) ? DrawerName(name, 2) : "";
    ASSERT_TRUE(WriteDeviceEntry(entry, 0x00, name, drawer1, drawer2));
    EXPECT_EQ(Value(PrinterKeyPath(name), "Port"), "USB123456");
    EXPECT_EQ(Value(DrawerKeyPath(drawer1), "Port"), "USB123456");
    const bool serial = std::string(prefix) == "KM730SER";
    // Port reaches the drawer for both names, Protocol only for the serial one.
    EXPECT_EQ(Value(DrawerKeyPath(drawer1), "Protocol").has_value(), serial) << prefix;
    EXPECT_FALSE(DrawerKeyExists(DrawerName(name, 2)));
  }
}

TEST_F(DeviceRegistryTest, NewLanEntryFromTheTemplateGetsTheFullValueSet) {
  const std::string templateName = "QVLMT882LANPRT_DEF";
  names_.push_back(templateName);
  ASSERT_TRUE(testing::SeedPrinterEntry(templateName, {{"PrintLevel", "120"}, {"Service", "Template.dll"}}));
  // The remainder keeps the last part between 0 and 249: process 1234 gives 234.
  const std::string name = "QVLMT882LANPRT_10.9.8." + std::to_string(GetCurrentProcessId() % 250);
  names_.push_back(name);
  CDeviceEntry entry;
  // The new name has no key yet, so PrintLevel comes from the template. The address comes from the
  // argument, not from the name.
  ReadDeviceEntry(name, "10.9.8.7", entry);
  EXPECT_EQ(entry[kPrintLevel], "120");
  EXPECT_EQ(entry[kIPAddress], "10.9.8.7");
  EXPECT_EQ(entry[kResetTimeout], "30000");
  ASSERT_TRUE(WriteDeviceEntry(entry, 0x53, name, "", ""));
  EXPECT_EQ(Value(PrinterKeyPath(name), "Service"), "Template.dll");
  // An empty value name reads the key's default value.
  EXPECT_EQ(Value(PrinterKeyPath(name), ""), kServiceProgId);
  EXPECT_EQ(Value(PrinterKeyPath(name), "IPAddress"), "10.9.8.7");
  EXPECT_FALSE(Value(PrinterKeyPath(name), "WritePortCycle"));

  // A second save keeps what the first wrote and adds nothing of the full set.
  ASSERT_TRUE(win32::DeleteValue(HKEY_LOCAL_MACHINE, PrinterKeyPath(name), "Service"));
  // With Service deleted beforehand, a second save that wrote the full set again would bring it
  // back.
  ASSERT_TRUE(WriteDeviceEntry(entry, 0x53, name, "", ""));
  EXPECT_FALSE(Value(PrinterKeyPath(name), "Service"));
}

TEST_F(DeviceRegistryTest, IdentityGoesOnlyIntoAnExistingKeyAndPortOnlyForUsb) {
  const std::string usb = Name("RZ240USB");
  const std::string serial = Name("RZ240SER");
  // Not seeded yet, so the call has to fail and must not create the key.
  EXPECT_FALSE(StorePrinterIdentity(PrinterKeyPath(usb), "1", "USB1"));
  EXPECT_FALSE(PrinterKeyExists(usb));
  ASSERT_TRUE(testing::SeedPrinterEntry(usb));
  ASSERT_TRUE(testing::SeedPrinterEntry(serial));
  EXPECT_TRUE(StorePrinterIdentity(PrinterKeyPath(usb), "77", "USB77"));
  EXPECT_TRUE(StorePrinterIdentity(PrinterKeyPath(serial), "78", "USB78"));
  EXPECT_EQ(Value(PrinterKeyPath(usb), "Port"), "USB77");
  // USB78 was passed here too, but the serial entry keeps its COM1 and takes only the serial
  // number.
  EXPECT_EQ(Value(PrinterKeyPath(serial), "Port"), "COM1");
  EXPECT_EQ(Value(PrinterKeyPath(serial), "PrinterSerialNo"), "78");
}

TEST_F(DeviceRegistryTest, EmptyNameNamesNoKeyAndLongTextsReadAsMissing) {
  CDeviceEntry entry;
  ReadDeviceEntry("", "", entry);
  EXPECT_FALSE(WriteDeviceEntry(entry, 0x60, "", "", ""));
  const std::string name = Name("RZ240USB");
  // The 256 characters are too long to be read, so PrintLevel falls back to 100, while BlackLevel
  // beside it still gives its stored 90.
  ASSERT_TRUE(testing::SeedPrinterEntry(name, {{"PrintLevel", std::string(256, '9')}, {"BlackLevel", "90"}}));
  ReadDeviceEntry(name, "", entry);
  EXPECT_EQ(entry[kPrintLevel], "100");
  EXPECT_EQ(entry[kBlackLevel], "90");
  const auto names = PosPrinterNames();
  ASSERT_TRUE(names);
  EXPECT_NE(std::find(names->begin(), names->end(), name), names->end());
}

}  // namespace
}  // namespace rz::setup
