/*
 * Pins how a drawer's registry-style entry turns into settings, and how those settings turn into
 * pulse bytes and claim names. A FakeDeviceEntry stands for the registry: its machine map holds
 * the device entry and its user map the per-user record. ReadDrawerEntry returns the settings
 * together with capStatus and allPresent, and the cases show which values are taken as written and
 * which give way to a default. The remaining tests call free functions on plain strings, so no
 * port or printer is involved.
 */
#include "opos/drawer/drawer_settings.h"

#include <gtest/gtest.h>

#include "fake_device_entry.h"

namespace rz::opos {
namespace {

using testing::FakeDeviceEntry;

TEST(DrawerEntryTest, MissingValuesTakeTheirDefaults) {
  const DrawerEntryReading reading = ReadDrawerEntry(FakeDeviceEntry{});
  const CDrawerSettings& s = reading.settings;
  EXPECT_EQ(s.Port, "LPT1");
  EXPECT_EQ(s.OnTimer, "20");
  EXPECT_EQ(s.OffTimer, "80");
  EXPECT_EQ(s.DrawerNo, "1");
  EXPECT_EQ(s.DeviceName, "");
  EXPECT_EQ(s.Protocol, "19200,N,8,1,x");
  EXPECT_EQ(s.ID, "");
  EXPECT_EQ(s.DrawerOpenTimeout, "2500");
  // The flag follows the port: the default LPT1 gives 1, while the COM and USB ports below give 0.
  EXPECT_EQ(s.parallel, 1);
  EXPECT_EQ(reading.capStatus, 0);
  EXPECT_FALSE(reading.allPresent);
}

TEST(DrawerEntryTest, ValuesAsWritten) {
  FakeDeviceEntry entry;
  entry.machine = {{"Port", "COM3"},        {"OnTimer", "30"},    {"OffTimer", "90"},
                   {"CapStatus", "T"},      {"DrawerNo", "2"},    {"DeviceName", "RZ240SERDR2"},
                   {"Protocol", "9600,N,8,1,p"}, {"ID", "7"},     {"DrawerOpenTimeout", "1000"}};
  const DrawerEntryReading reading = ReadDrawerEntry(entry);
  EXPECT_EQ(reading.settings.Port, "COM3");
  EXPECT_EQ(reading.settings.parallel, 0);
  EXPECT_EQ(reading.settings.DrawerNo, "2");
  EXPECT_EQ(reading.settings.DeviceName, "RZ240SERDR2");
  EXPECT_EQ(reading.settings.Protocol, "9600,N,8,1,p");
  EXPECT_EQ(reading.capStatus, 1);
  EXPECT_TRUE(reading.allPresent);
}

TEST(DrawerEntryTest, OddTextsFallBack) {
  struct Case {
    const char* name;
    const char* value;
    const char* drawerNo;
    int capStatus;
  };
  // Each row sets one value and leaves the rest missing. A drawer number of 3 or an empty one
  // becomes 1, and CapStatus is compared exactly, so neither "t" nor "TRUE" counts as "T".
  for (const Case& c : {Case{"DrawerNo", "3", "1", 0}, Case{"DrawerNo", "", "1", 0}, Case{"CapStatus", "t", "1", 0},
                        Case{"CapStatus", "TRUE", "1", 0}}) {
    FakeDeviceEntry entry;
    entry.machine[c.name] = c.value;
    const DrawerEntryReading reading = ReadDrawerEntry(entry);
    EXPECT_EQ(reading.settings.DrawerNo, c.drawerNo) << c.name << "=" << c.value;
    EXPECT_EQ(reading.capStatus, c.capStatus) << c.name << "=" << c.value;
  }
}

TEST(DrawerEntryTest, UsbPortTakesThePerUserRecordWhenItNamesASerial) {
  struct Case {
    const char* machine;
    const char* user;  // nullptr: no record
    const char* port;
  };
  // A user record wins when the machine port is a USB one and the record has text after "USB";
  // beside COM1 it is ignored. The two long rows mark the limit: 31 characters in all are
  // accepted, 32 are not.
  for (const Case& c : {Case{"USB", "USB00000002", "USB00000002"}, Case{"USB123", "USB", "USB123"},
                        Case{"USB123", nullptr, "USB123"}, Case{"COM1", "USB00000002", "COM1"},
                        // the serial must fit the device window's port name and be printable
                        Case{"USB123", "USB1234567890123456789012345678", "USB1234567890123456789012345678"},
                        Case{"USB123", "USB12345678901234567890123456789", "USB123"},
                        Case{"USB123", "USB12\t34", "USB123"}}) {
    FakeDeviceEntry entry;
    entry.machine["Port"] = c.machine;
    if (c.user != nullptr) entry.user["Port"] = c.user;
    const DrawerEntryReading reading = ReadDrawerEntry(entry);
    EXPECT_EQ(reading.settings.Port, c.port) << c.machine;
    EXPECT_EQ(reading.settings.parallel, 0) << c.machine;
  }
}

TEST(DrawerEntryTest, UsbDrawerNames) {
  for (const char* name : {"KM730USBDR1", "KM520USBDR2", "RZ240USBDR1", "KM738USBDR1", "KM420USBDR2"}) {
    EXPECT_TRUE(IsUsbDrawerName(name)) << name;
  }
  // KM66DUSBDR1 shows that the USB part alone is not enough, and XRZ240USBDR1 that the model must
  // stand at the start.
  for (const char* name : {"RZ240SERDR1", "KM66DUSBDR1", "XRZ240USBDR1", ""}) EXPECT_FALSE(IsUsbDrawerName(name)) << name;
}

TEST(DrawerPulseTest, Bytes) {
  struct Case {
    const char* drawerNo;
    const char* on;
    const char* off;
    std::array<std::uint8_t, 5> bytes;
  };
  // The times are halved and cut to one byte: 20 gives 0x0A, 80 gives 0x28, and 601 gives 300, or
  // 0x12C, of which 0x2C is left. Text without a number counts as 0, and -4 becomes -2, sent as
  // 0xFE. The third byte is 1 for drawer 2 and 0 otherwise.
  for (const Case& c : {Case{"1", "20", "80", {0x1B, 0x70, 0x00, 0x0A, 0x28}},
                        Case{"2", "20", "80", {0x1B, 0x70, 0x01, 0x0A, 0x28}},
                        Case{"3", "20", "80", {0x1B, 0x70, 0x00, 0x0A, 0x28}},
                        Case{"1", "601", "80", {0x1B, 0x70, 0x00, 0x2C, 0x28}},
                        Case{"1", "x", "-4", {0x1B, 0x70, 0x00, 0x00, 0xFE}}}) {
    EXPECT_EQ(DrawerPulse(c.drawerNo, c.on, c.off), c.bytes) << c.drawerNo << " " << c.on << " " << c.off;
  }
}

TEST(DrawerClaimTest, MutexName) {
  EXPECT_EQ(ClaimMutexName("RZ240SERDR1", "COM1"), "KM_DRAWER.RZ240SERDR1.COM1");
  EXPECT_EQ(CashDrawerKeyPath("RZ240SERDR1"), "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer\\RZ240SERDR1");
}

}  // namespace
}  // namespace rz::opos
