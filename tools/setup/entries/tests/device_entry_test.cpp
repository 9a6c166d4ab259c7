/*
 * Pins how a device entry is filled from stored values or defaults, and which named values are
 * then written back for each model and interface. An entry is first built by FillDeviceEntry, from
 * a lookup or from none, then changed field by field and passed to the writers. The writer tests
 * compare names in order, so adding, dropping or moving a written value breaks them. The last test
 * covers the drawer entries and the pairing of a USB printer's serial number.
 */
#include "device_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace rz::setup {
namespace {

// Drops the values and keeps the order, so that a test can compare the sequence of names alone.
std::vector<std::string> Names(const std::vector<ValueWrite>& writes) {
  std::vector<std::string> names;
  for (const auto& w : writes) names.push_back(w.first);
  return names;
}

// The map is captured by copy, so the lookup stays usable after the argument is gone. An absent
// name gives nullopt, which differs from a stored empty string.
ValueLookup From(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// The device name alone decides the interface here, and with it the port, the protocol and the
// reset timeout.
TEST(DeviceEntry, MissingKeyTakesDefaultsByInterface) {
  struct Case {
    const char* name;
    const char* port;
    const char* protocol;
    const char* resetTimeout;
  };
  const Case cases[] = {{"KM730PARPRT", "LPT1", "", ""},
                        {"KM730SERPRT", "COM1", "115200,N,8,1,x", ""},
                        {"RZ240USBPRT", "COM1", "kept", "5000"},
                        {"RZ240LANPRT_1.2.3.4", "COM1", "kept", "30000"}};
  for (const Case& c : cases) {
    CDeviceEntry entry;
    // The seed shows apart what is cleared and what is left alone: parallel empties the protocol,
    // serial replaces it with the default line, USB and LAN keep "kept".
    entry[kProtocol] = "kept";
    entry[kRecLineCharsList] = "35,42";
    // A null lookup stands for a missing key. The address is stored for each of the interfaces,
    // not just for LAN.
    FillDeviceEntry(c.name, nullptr, "1.2.3.4", entry);
    EXPECT_EQ(entry[kPort], c.port) << c.name;
    EXPECT_EQ(entry[kProtocol], c.protocol) << c.name;
    EXPECT_EQ(entry[kResetTimeout], c.resetTimeout) << c.name;
    EXPECT_EQ(entry[kRecLineChars], "48");
    EXPECT_EQ(entry[kRecLineCharsList], "35,42");  // kept
    EXPECT_EQ(entry[kIPAddress], "1.2.3.4");
    EXPECT_EQ(entry[kProgID], kServiceProgId);
    EXPECT_EQ(entry[kDescription], "Oberal Quenzel RZ 1 Station Thermal POSPrinter");
  }
}

TEST(DeviceEntry, PresentKeyReadsValuesAndDefaultsTheRest) {
  CDeviceEntry entry;
  // Two of these values must not reach the entry: the protocol, because the device is USB, and the
  // ProgID under the empty name, because the service's own is set.
  FillDeviceEntry("RZ240USBPRT", From({{"Port", "USB123"}, {"DefaultFont", "B"}, {"Protocol", "9600,N,8,1,x"},
                                       {"", "Other.ProgID"}}),
                  "", entry);
  EXPECT_EQ(entry[kPort], "USB123");
  EXPECT_EQ(entry[kRecLineChars], "57");  // DefaultFont B
  EXPECT_EQ(entry[kProtocol], "");        // not read for USB
  EXPECT_EQ(entry[kResetTimeout], "5000");
  EXPECT_EQ(entry[kPrinterSerialNo], "");
  EXPECT_EQ(entry[kProgID], kServiceProgId);
  // The same entry is filled again on purpose: the "5000" and "57" left by the USB fill must give
  // way to the serial defaults, and the stored ResetTimeout of 7 is not taken.
  FillDeviceEntry("KM730SERPRT", From({{"Protocol", "9600,N,8,1,x"}, {"ResetTimeout", "7"}}), "", entry);
  EXPECT_EQ(entry[kProtocol], "9600,N,8,1,x");
  EXPECT_EQ(entry[kResetTimeout], "");
  EXPECT_EQ(entry[kRecLineChars], "48");
}

// Gives the entry of a missing key, the common starting point of the writer tests.
CDeviceEntry Defaults(const char* name) {
  CDeviceEntry entry;
  FillDeviceEntry(name, nullptr, "", entry);
  return entry;
}

// The expected lists are built from two runs of names that the tested models share, with the names
// special to a model or interface placed around them.
TEST(DeviceEntry, WriterOrderPerModelAndInterface) {
  using V = std::vector<std::string>;
  const V common1 = {"Smoothing", "CapRec2Color", "PowerOnNotify", "BlackMarkEnabled", "RecLineChars",
                     "RecLineCharsList", "RecLineWidth", "DataCompress", "ErrorRecoveryMode", "PrintLevel"};
  auto join = [](std::initializer_list<V> parts) {
    V all;
    for (const V& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const V common2 = {"PNESense", "BatchPrint", "ExtensionFont", "AnkCharsSpacing", "RecLineSpacing"};

  CDeviceEntry rz = Defaults("RZ240USBPRT");
  EXPECT_EQ(Names(DeviceEntryWrites(rz, 0x60, "RZ240USBPRT", false)),
            join({{"Port", "InvertDrawerStatus"}, common1, {"PrintSpeed"}, common2,
                  {"CutAtCoverClose", "ErrorAlert", "BuzzerInterval", "BuzzerRepetition"}}));
  // A language capability adds seven names between BuzzerInterval and BuzzerRepetition on the
  // serial device, from FuncLanguageSpec to DefaultCodePage.
  rz[kFuncLanguageSpec] = "2";
  EXPECT_EQ(Names(DeviceEntryWrites(rz, 0x61, "RZ240SERPRT", false)),
            join({{"Port", "Protocol", "InvertDrawerStatus"}, common1, {"PrintSpeed"}, common2,
                  {"CutAtCoverClose", "ErrorAlert", "BuzzerInterval", "FuncLanguageSpec", "LanguageSpec", "FuncFontC",
                   "FuncExtensionFont", "DefaultFont", "CodePage", "DefaultCodePage", "BuzzerRepetition"}}));
  // "D" marks a device without the buzzer setting. The mark itself is still written, as the last
  // value, so that it is not lost.
  rz[kBuzzerRepetition] = "D";
  const auto noBuzzer = DeviceEntryWrites(rz, 0x60, "RZ240USBPRT", false);
  EXPECT_EQ(noBuzzer.back(), (ValueWrite{"BuzzerRepetition", "D"}));
  // The sum is 21, with three names in the tail instead of four. There is no room for the seven
  // language names, although kFuncLanguageSpec is still "2".
  EXPECT_EQ(Names(noBuzzer).size(), 2 + common1.size() + 1 + common2.size() + 3);

  const CDeviceEntry km = Defaults("KM738PARPRT");
  EXPECT_EQ(Names(DeviceEntryWrites(km, 0x82, "KM738PARPRT", false)),
            join({{"Port", "InvertDrawerStatus"}, common1,
                  {"BlackLevel", "PrintSpeed", "PowerSave", "CuterMode", "DependCutCommand", "BMFeedCut", "ProcessID"},
                  common2, {"BMCheckAtPowerOn", "AutoLogoPrint", "VedadAutoLogo"}}));
  // A LAN device starts directly with the shared run: no Port and no InvertDrawerStatus, but
  // IPAddress and Apartment near the end.
  const CDeviceEntry km66 = Defaults("VO66RUZAPRT_1.1.1.1");
  EXPECT_EQ(Names(DeviceEntryWrites(km66, 0x33, "VO66RUZAPRT_1.1.1.1", false)),
            join({common1, {"BlackLevel", "PrintSpeed", "PowerSave", "CuterMode", "BMFeedCut", "ProcessID"}, common2,
                  {"BMCheckAtPowerOn", "IPAddress", "Apartment", "RollPaperUnit", "RollPaperUnitPE"}}));
}

TEST(DeviceEntry, NewLanEntryGetsTheFullValueSet) {
  CDeviceEntry rz = Defaults("RZ240LANPRT_1.2.3.4");
  const auto names = Names(DeviceEntryWrites(rz, 0x63, "RZ240LANPRT_1.2.3.4", true));
  const auto at = std::find(names.begin(), names.end(), "Apartment");
  ASSERT_NE(at, names.end());
  // The range covers the 17 names that follow Apartment; the empty name among them is a value of
  // its own.
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 18),
            (std::vector<std::string>{"", "Service", "Version", "Description", "LogFolder", "LogFileName", "LogLevel",
                                      "CodePage", "DefaultCodePage", "RecLineHeight", "SendTimeout", "DefaultFont",
                                      "FuncExtensionFont", "FuncFontC", "SerialNo", "PrinterSerialNo",
                                      "ResetTimeout"}));
  // Values of optional capabilities are written only once they are set, so filling these two makes
  // the list longer by exactly two.
  rz[kFuncPrintSpeedMAX] = "220";
  rz[kFunc2DBarcode] = "1";
  const auto more = Names(DeviceEntryWrites(rz, 0x63, "RZ240LANPRT_1.2.3.4", true));
  EXPECT_EQ(more.size(), names.size() + 2);
  EXPECT_EQ(std::count(more.begin(), more.end(), "WritePortCycle"), 0);
  EXPECT_EQ(std::count(more.begin(), more.end(), "PNELength"), 0);
}

TEST(DeviceEntry, DrawersAndPairing) {
  CDeviceEntry entry = Defaults("RZ240SERPRT");
  // A serial device's drawer takes one value more than a USB device's.
  EXPECT_EQ(DrawerEntryWrites(entry, "RZ240SERPRT").size(), 2u);
  EXPECT_EQ(DrawerEntryWrites(entry, "RZ240USBPRT").size(), 1u);

  // Pairing compares the old serial number with the new one. A difference stores the new number
  // and builds the port as "USB" plus that number; equal numbers report no change.
  Pairing pairing = PairSerialNumber(entry, "RZ240USBPRT", "", "123456");
  EXPECT_TRUE(pairing.changed);
  EXPECT_EQ(pairing.port, "USB123456");
  EXPECT_EQ(entry[kPrinterSerialNo], "123456");
  EXPECT_FALSE(PairSerialNumber(entry, "RZ240USBPRT", "123456", "123456").changed);
  // On LAN the numbers differ too, but the port must stay the one already in the entry.
  pairing = PairSerialNumber(entry, "RZ240LANPRT_1.1.1.1", "1", "77");
  EXPECT_EQ(pairing.port, "USB123456");  // unchanged on LAN
}

}  // namespace
}  // namespace rz::setup
