/*
 * Checks how printers are recognised on USB, among the installed Windows printers and on the
 * network, and how a Windows version is reduced to a small number. Each test feeds fixed paths,
 * names, device ID blocks or addresses to the discovery functions and compares the result, so no
 * device or system call is involved. Rejection is tested as closely as recognition: an empty
 * optional or a negative code is the expected answer for input that must be skipped.
 */
#include "discovery.h"

#include <gtest/gtest.h>

#include <map>

#include "kwlink/kw_records.h"

namespace rz::utility {
namespace {

TEST(UsbDevicePathTest, ModelPrintersAreFoundAndOthersOrOversizedOnesSkipped) {
  const std::u16string guid = u"#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
  struct Case {
    std::u16string path;
    // Empty when the path must be skipped. The display text may have 30 characters at most: the 14
    // of "USB(Serial No:", 15 serial digits and the bracket just fit, while a 16th digit makes 31.
    std::optional<std::u16string> display;
  } cases[] = {
      {u"\\\\?\\usb#vid_2b9d&pid_7a08#ABC123" + guid, u"USB(Serial No:ABC123)"},
      {u"\\\\?\\usb#vid_2b9d&pid_7a08&mi_00#0#" + guid, std::nullopt},
      {u"\\\\?\\usb#vid_2b9d&pid_7a09#ABC123" + guid, std::nullopt},
      {u"\\\\?\\usb#vid_2B9D&pid_7a08#ABC123" + guid, std::nullopt},  // exact case
      {u"\\\\?\\usb#vid_2b9d&pid_7a08" + guid.substr(0, 0), std::nullopt},
      {u"\\\\?\\usb#pid_7a08#1#", std::nullopt},
      {u"\\\\?\\usb#vid_2b9d&pid_7a08#123456789012345#x", u"USB(Serial No:123456789012345)"},  // 30 characters
      {u"\\\\?\\usb#vid_2b9d&pid_7a08#1234567890123456#x", std::nullopt},                       // 31: skipped
      {u"\\\\?\\usb#vid_2b9d&pid_7a08#1#" + std::u16string(240, u'x'), std::nullopt},           // path > 255
  };
  for (const Case& c : cases) {
    const auto found = MatchUsbDevicePath(c.path, kModelUsbId);
    // ASSERT ends the test at the first mismatch, so c.display surely holds a value when it is
    // dereferenced below.
    ASSERT_EQ(found.has_value(), c.display.has_value()) << std::string(c.path.begin(), c.path.end());
    if (found) {
      EXPECT_EQ(found->displayText, *c.display);
      EXPECT_EQ(found->devicePath, c.path);
    }
  }
  EXPECT_EQ(UsbPortLabel(u"USB(Serial No:1234)"), u" USB(1234)");
}

TEST(WindowsPrinterTest, PortClassesAndModelCodes) {
  const std::map<std::u16string, std::u16string> ports{{u"10.0.0.5:9100", u"Vessaline LPR Port"},
                                                       {u"NUL:", u"Local Port"}};
  const PortDescriptionLookup lookup = [&](std::u16string_view name) -> std::optional<std::u16string> {
    const auto found = ports.find(std::u16string(name));
    if (found == ports.end()) return std::nullopt;
    return found->second;
  };
  // The network flag outweighs the port name: COM1: on a network printer gives 7, although COM2:
  // on a local one gives 0.
  struct Case {
    bool network;
    std::u16string port;
    int portClass;
  } cases[] = {{false, u"COM2:", 0},       {false, u"USB001", 1},       {false, u"LPT1:", 2},
               {false, u"FILE:", 6},       {false, u"IP_10.0.0.9", 4},  {false, u"10.0.0.5:9100", 4},
               {false, u"NUL:", 7},        {false, u"\\\\srv\\q", 4},   {false, u"http://h/p", 4},
               {false, u"Ne00", 7},        {true, u"COM1:", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsPortClass(c.network, c.port, lookup), c.portClass) << std::string(c.port.begin(), c.port.end());
  }
  // The model code compares names by exact case, so "rz240 raster" falls back to 240, and with the
  // flag set even the exact name gives 240. Eligibility further down ignores case, but port class
  // 7 rules a printer out even when its driver name matches.
  EXPECT_EQ(WindowsModelCode(u"RZ240 Raster", false), 31);
  EXPECT_EQ(WindowsModelCode(u"QRN KM-730 Raster (BM/FC)", false), 19);
  EXPECT_EQ(WindowsModelCode(u"rz240 raster", false), 240);
  EXPECT_EQ(WindowsModelCode(u"RZ240 Raster", true), 240);
  EXPECT_TRUE(EligibleWindowsPrinter(0, u"rz240 RASTER", kModelDriverName));
  EXPECT_FALSE(EligibleWindowsPrinter(7, u"RZ240 Raster", kModelDriverName));
  EXPECT_FALSE(EligibleWindowsPrinter(4, u"Other", kModelDriverName));
}

TEST(LanDiscoveryTest, DeviceIdModelWithinItsLengthAndBuffer) {
  const auto block = *kwlink::DeviceIdBlock("MFG:Vessaline;CMD:ESC;MDL:RZ240;CLS:PRINTER;");
  std::vector<uint8_t> buffer(512, 0);
  std::copy(block.begin(), block.end(), buffer.begin());
  const long length = static_cast<long>(block.size());
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), length), "RZ240");
  // The length is the one the device reports, so it may be nonsense: too short, negative, one past
  // the 512-byte buffer, or, in the last call, longer than the 20 bytes said to be there. Each
  // must give no model.
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), 1), std::nullopt);
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), -5), std::nullopt);
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), 513), std::nullopt);
  EXPECT_EQ(LanDeviceModel(buffer.data(), 20, length), std::nullopt);
  const auto model = *kwlink::DeviceIdBlock("MODEL:RZ240 Plus;MDL:RZ240");
  std::copy(model.begin(), model.end(), buffer.begin());
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), static_cast<long>(model.size())), "RZ240 Plus");
  const auto none = *kwlink::DeviceIdBlock("MFG:X;");
  // The copy overwrites only the front, so text of the longer block before it stays behind in the
  // buffer. Finding no model shows that the search stops at the given length.
  std::copy(none.begin(), none.end(), buffer.begin());
  EXPECT_EQ(LanDeviceModel(buffer.data(), buffer.size(), static_cast<long>(none.size())), std::nullopt);
}

TEST(LanDiscoveryTest, TypedAddressesAreChecked) {
  std::vector<LanPrinterRecord> list{{u"192.168.0.10", u"", u""}};
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0.1", list), 0);
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0.0", list), -3);
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0.255", list), -3);
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0", list), -3);
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0.10", list), -20);
  // Filling the list with copies of another address leaves the new one unique, so -27 can come
  // only from the full list, not from the duplicate check that gives -20.
  list.resize(kMaxLanPrinters, {u"10.0.0.1", u"", u""});
  EXPECT_EQ(CheckNewLanAddress(u"192.168.0.1", list), -27);
}

TEST(OsKindTest, EveryNtVersionSixAndAboveIsSix) {
  EXPECT_EQ(OsKindOf(OsPlatform::NT, 4, 0, 1381), 4);
  EXPECT_EQ(OsKindOf(OsPlatform::NT, 5, 1, 2600), 5);
  EXPECT_EQ(OsKindOf(OsPlatform::NT, 6, 1, 7601), 6);
  EXPECT_EQ(OsKindOf(OsPlatform::NT, 10, 0, 19045), 6);
  EXPECT_EQ(OsKindOf(OsPlatform::Windows9x, 4, 10, 1998), 2);
  // Windows 9x packs the version into the high word of the build number: 0x040A is 4.10 and 0x08AE
  // is build 2222, which gives 3, where build 1998 of the same version gives 2.
  EXPECT_EQ(OsKindOf(OsPlatform::Windows9x, 4, 10, 0x040A08AE), 3);
  EXPECT_EQ(OsKindOf(OsPlatform::Windows9x, 4, 90, 3000), 3);
  EXPECT_EQ(OsKindOf(OsPlatform::Windows9x, 4, 0, 950), 0);
  EXPECT_EQ(OsKindOf(OsPlatform::Win32s, 3, 1, 0), 0);
  EXPECT_EQ(SpeedListKind(kModelCode), 0);
}

}  // namespace
}  // namespace rz::utility
