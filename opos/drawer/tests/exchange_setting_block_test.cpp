// The settings block a USB drawer sends to a new printer, byte by byte per model, from the
// printer entry as the reader fills it.
#include "opos/drawer/exchange_setting_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device_entry.h"
#include "opos/link/printer_setting_block.h"
#include "opos/service/load_device_settings.h"
#include "setting_block_bytes.h"

namespace rz::opos {
namespace {

using namespace setting_bytes;
using testing::FakeDeviceEntry;

// Fills the settings through LoadDeviceSettings instead of by hand, so the expected bytes cover
// the reading of the entry as well as the building of the block.
CPrinterSettings Read(const std::string& deviceName, const FakeDeviceEntry& entry) {
  CPrinterSettings settings;
  settings.portInterface = PortInterface::Usb;
  LoadDeviceSettings(settings, entry, "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\" + deviceName, deviceName);
  return settings;
}

TEST(ExchangeSettingBlockTest, EntryDefaultsPerModel) {
  const FakeDeviceEntry defaults;
  // The number in Head counts the function byte and the data behind it: 18 and 6 value bytes plus
  // 1 give 25. Each value is a triple of its number, low byte and high byte.
  const Bytes values = Join({Head(25, 0x05), {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 97, 0, 0},
                             {116, 1, 1, 118, 0, 0}});
  // A switch takes its number and eight characters, so five of them plus the function byte make
  // 46, and the single switch 125 makes 10.
  const Bytes common = Join({kEnter, Head(46, 0x03), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                             Sw(126, "20110010"), Sw(127, "02012222"), Head(10, 0x03), Sw(125, "22222220"), values,
                             kLeave});
  for (const char* model : {"KM730USBPRT", "KM520USBPRT", "KM420USB2PRT"}) {
    EXPECT_EQ(BuildExchangeSettingBlock(Read(model, defaults), model), common) << model;
  }

  // This model differs in two places: switch 125 also appears in the first group, which raises 46
  // to 55, and value 122 is added, which raises 25 to 28.
  const Bytes km738 = Join({kEnter, Head(55, 0x03), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                            Sw(125, "22221222"), Sw(126, "20110010"), Sw(127, "02012222"), Head(10, 0x03),
                            Sw(125, "22222220"), Head(28, 0x05), {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0},
                            {97, 0, 0, 116, 1, 1, 118, 0, 0, 122, 115, 0}, kLeave});
  EXPECT_EQ(BuildExchangeSettingBlock(Read("KM738USBPRT", defaults), "KM738USBPRT"), km738);

  Bytes rz240;
  const CPrinterSettings rz240Settings = Read("RZ240USBPRT", defaults);
  // For this model the expectation comes from BuildSerialSetting and not from listed bytes, so the
  // test proves that both builders agree, not what the bytes are.
  BuildSerialSetting(rz240Settings, rz240, false);
  EXPECT_EQ(BuildExchangeSettingBlock(rz240Settings, "RZ240USBPRT"), rz240);
}

TEST(ExchangeSettingBlockTest, EntryValuesReachTheirBits) {
  FakeDeviceEntry entry;
  entry.machine = {{"PowerOnNotify", "0"},  {"BMCheckAtPowerOn", "D"}, {"AutoLogoPrint", "E"},
                   {"ProcessID", "P"},      {"CuterMode", "P"},        {"PNESense", "D"},
                   {"ErrorRecoveryMode", "0"}, {"BlackMarkEnabled", "T"}, {"BMFeedCut", "D"},
                   {"BatchPrint", "E"},     {"PrintLevel", "85"},     {"PrintSpeed", "11"},
                   {"PowerSave", "2"},      {"CapRec2Color", "F"},    {"BlackLevel", "x130"},
                   {"VedadAutoLogo", "4.5"},
                   // value 3 is the count chosen from the list, not RecLineChars
                   {"RecLineChars", "64"},  {"RecLineCharsList", "53,64,80"}};
  // Some values are converted on the way. PrintLevel 85 becomes -3, low byte first as FD FF, which
  // is (85 - 100) / 5; BlackLevel x130 becomes 6 by the same step; VedadAutoLogo 4.5 becomes 45.
  // The list entry 53 is the 0x35 of value 3, and PrintSpeed 11 is passed on unchanged.
  const Bytes expected = Join({kEnter, Head(55, 0x03), Sw(1, "00200100"), Sw(2, "22222221"), Sw(8, "02122222"),
                               Sw(125, "22220222"), Sw(126, "21100001"), Sw(127, "12002222"), Head(10, 0x03),
                               Sw(125, "22222221"), Head(28, 0x05), {1, 4, 0, 2, 7, 0, 3, 0x35, 0, 5, 0xFD, 0xFF},
                               {6, 11, 0, 97, 2, 0, 116, 1, 0, 118, 6, 0, 122, 45, 0}, kLeave});
  EXPECT_EQ(BuildExchangeSettingBlock(Read("KM738USBPRT", entry), "KM738USBPRT"), expected);
}

}  // namespace
}  // namespace rz::opos
