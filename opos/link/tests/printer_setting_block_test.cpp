/*
 * Checks, byte for byte, the block that carries a device entry's settings to the printer. A case
 * takes the default settings, changes some of them and names a device and a port; the builder's
 * result is compared with bytes joined from small helpers. Device name and port together choose
 * the layout: RZ240 has its own on the serial, USB and LAN ports, while the other models, and
 * RZ240 on the parallel port, take the general one. The last test calls the conversions from
 * setting text to code directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/link/printer_setting_block.h"
#include "setting_block_bytes.h"

namespace rz::opos {
namespace {

using namespace setting_bytes;

// The terminating NUL is not copied, since the block holds bare digits.
Bytes Text(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }
// Serial settings form four groups, each with its own head. The length counts one byte of the
// head, the selector and the value: "115200" gives 2 + 6 = 8, "9600" gives 6, and the
// one-character values give 3. Parity and data bits are passed as the characters sent, and the
// third group holds '1' throughout.
Bytes Serial(const char* baud, char parity, char bits) {
  const std::uint8_t pL = static_cast<std::uint8_t>(2 + std::char_traits<char>::length(baud));
  return Join({Head(pL, 0x0B), {0x01}, Text(baud), Head(3, 0x0B), {0x02, static_cast<std::uint8_t>(parity)},
               Head(3, 0x0B), {0x03, '1'}, Head(3, 0x0B), {0x04, static_cast<std::uint8_t>(bits)}});
}

// The device entry's defaults, as the reader of the entry fills them.
CPrinterSettings Defaults() {
  // Settings are texts, as in the entry, and the builder converts them: lineCharacters "48"
  // becomes 0x30 and printLevel "100" becomes 0. Changing a default here alters the expected bytes
  // of every case that does not set that field itself.
  CPrinterSettings s;
  s.protocol = "115200,N,8,1,x";
  s.powerOnNotify = "1";
  s.pneSense = true;
  s.errorRecoveryMode = "1";
  s.cutAtCoverClose = "D";
  s.lineCharacters = "48";
  s.printLevel = "100";
  s.printSpeed = "9";
  s.funcLanguageSpec = "D";
  s.languageSpec = "0";
  s.errorAlert = "N";
  s.buzzerInterval = "2";
  s.buzzerRepetition = "3";
  s.bmCheckAtPowerOn = "E";
  s.autoLogoPrint = "D";
  s.processId = "S";
  s.dependCutCommand = "F";
  s.cuterMode = "F";
  s.blackMarkEnabled = "F";
  s.bmFeedCut = "E";
  s.batchPrint = "D";
  s.rollPaperUnit = "0";
  s.rollPaperUnitPE = "0";
  s.powerSave = "S";
  s.capRec2Color = "T";
  s.blackLevel = "100";
  s.vedadAutoLogo = "11.5";
  return s;
}

struct BlockCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* deviceName;
  SettingPort port;
  CPrinterSettings settings;
  Bytes expected;
};

// Works on its own copy, so cases cannot influence each other. The parameter is a plain function
// pointer: the lambdas passed in must not capture anything.
CPrinterSettings Changed(void (*change)(CPrinterSettings&)) {
  CPrinterSettings s = Defaults();
  change(s);
  return s;
}

class SettingBlockTest : public ::testing::TestWithParam<BlockCase> {};

// Whole blocks are compared, so the order of the entries and the counts in the heads matter as
// much as the values.
TEST_P(SettingBlockTest, IsByteExact) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(BuildPrinterSettingBlock(c.settings, c.deviceName, c.port), c.expected);
}

// The counts can be checked by hand. A switch entry has nine bytes, its number and eight digits,
// and the head counts one byte more: six switches give 6 * 9 + 1 = 55, five give 46, one gives 10.
// A value entry has three bytes, its number and a 16-bit value with the low byte first: seven give
// 7 * 3 + 1 = 22. Whoever adds or removes an entry must change the count along with it.
INSTANTIATE_TEST_SUITE_P(
    DeviceEntries, SettingBlockTest,
    ::testing::Values(
        BlockCase{"Rz240SerialDefaults", "RZ240SERPRT", SettingPort::Serial, Defaults(),
                  Join({kEnter, Head(55, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02222222"),
                        Sw(125, "22222220"), Sw(126, "22120010"), Sw(127, "22222010"), Head(22, 5),
                        {1, 4, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 124, 1, 0, 125, 2, 0, 126, 3, 0},
                        Serial("115200", '0', '8'), kLeave})},
        BlockCase{"Rz240UsbLanguageDensitySpeed", "RZ240USBPRT", SettingPort::Usb,
                  Changed([](CPrinterSettings& s) {
                    // Density "105" is sent as 1 and width "42" as 0x2A, while speed "215" gives
                    // the same 9 as the default. Entry 123 appears and entries 125 and 126 are
                    // absent, so six values remain and the count is 6 * 3 + 1 = 19.
                    s.printLevel = "105";
                    s.printSpeed = "215";
                    s.funcLanguageSpec = "F";
                    s.languageSpec = "3";
                    s.cutAtCoverClose = "E";
                    s.errorRecoveryMode = "0";
                    s.powerOnNotify = "0";
                    s.pneSense = false;
                    s.errorAlert = "C";
                    s.buzzerRepetition = "D";
                    s.lineCharacters = "42";
                  }),
                  Join({kEnter, Head(55, 3), Sw(1, "00200100"), Sw(2, "22222221"), Sw(8, "02222222"),
                        Sw(125, "22222220"), Sw(126, "22120001"), Sw(127, "22222112"), Head(19, 5),
                        {1, 4, 0, 3, 0x2A, 0, 5, 1, 0, 6, 9, 0, 123, 3, 0, 124, 3, 0}, kLeave})},
        BlockCase{"Rz240LanSpeedAndRepetitionHeld", "RZ240LANPRT", SettingPort::Lan,
                  Changed([](CPrinterSettings& s) {
                    // Speed "150" is sent as 6. Density "70" lies six steps of 5 below 100, and -6
                    // as a 16-bit value is 0xFFFA, hence 0xFA, 0xFF. The interval "x5" yields 5
                    // and the word "Four" yields 4.
                    s.printSpeed = "150";
                    s.printLevel = "70";
                    s.buzzerInterval = "x5";
                    s.buzzerRepetition = "Four";
                  }),
                  Join({kEnter, Head(55, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02222222"),
                        Sw(125, "22222220"), Sw(126, "22120010"), Sw(127, "22222012"), Head(22, 5),
                        {1, 4, 0, 3, 0x30, 0, 5, 0xFA, 0xFF, 6, 6, 0, 124, 1, 0, 125, 5, 0, 126, 4, 0},
                        kLeave})},
        BlockCase{"Km738UsbHasSwitch125AndValue122", "KM738USBPRT", SettingPort::Usb, Defaults(),
                  Join({kEnter, Head(55, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                        Sw(125, "22221222"), Sw(126, "20110010"), Sw(127, "02012222"), Head(10, 3),
                        Sw(125, "22022200"), Head(28, 5),
                        {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 0x61, 0, 0, 0x74, 1, 1, 0x76, 0, 0, 0x7A,
                         0x73, 0},
                        kLeave})},
        BlockCase{"ParallelGeneralBlock", "KM730PARPRT", SettingPort::Parallel,
                  Changed([](CPrinterSettings& s) {
                    // On this port an empty width gives 0x1E. Speed "11" passes through as 11, and
                    // black level "70" becomes -6 by the same steps as the density. The additional
                    // entry 0x7F makes nine values, so the count is 28 where the defaults on this
                    // port give 25.
                    s.lineCharacters = "";
                    s.printSpeed = "11";
                    s.powerSave = "2";
                    s.capRec2Color = "F";
                    s.blackLevel = "70";
                    s.dependCutCommand = "T";
                    s.cuterMode = "P";
                    s.batchPrint = "E";
                    s.blackMarkEnabled = "T";
                  }),
                  Join({kEnter, Head(46, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                        Sw(126, "20120010"), Sw(127, "12012222"), Head(10, 3), Sw(125, "22022201"), Head(28, 5),
                        {1, 4, 0, 2, 7, 0, 3, 0x1E, 0, 5, 0, 0, 6, 11, 0, 0x61, 2, 0, 0x74, 1, 0, 0x76, 0xFA, 0xFF,
                         0x7F, 1, 0},
                        kLeave})},
        BlockCase{"Rz240OnParallelTakesTheGeneralBlock", "RZ240PARPRT", SettingPort::Parallel, Defaults(),
                  Join({kEnter, Head(46, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                        Sw(126, "20110010"), Sw(127, "02012222"), Head(10, 3), Sw(125, "22022200"), Head(25, 5),
                        {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 0x61, 0, 0, 0x74, 1, 1, 0x76, 0, 0},
                        kLeave})},
        BlockCase{"Km735LanAlertAndBuzzer", "KM735LANPRT", SettingPort::Lan,
                  Changed([](CPrinterSettings& s) {
                    // Interval "4" and repetition "Two" appear as the entries 0x7D and 0x7E with
                    // the values 4 and 2. The general defaults leave both out, so the count grows
                    // from 25 to 31.
                    s.errorAlert = "E";
                    s.buzzerInterval = "4";
                    s.buzzerRepetition = "Two";
                    s.batchPrint = "E";
                    s.rollPaperUnit = "1";
                  }),
                  Join({kEnter, Head(46, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                        Sw(126, "10110010"), Sw(127, "02012222"), Head(10, 3), Sw(125, "22022211"), Head(31, 5),
                        {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 0x61, 0, 0, 0x74, 1, 1, 0x76, 0, 0, 0x7D, 4,
                         0, 0x7E, 2, 0},
                        kLeave})},
        BlockCase{"GeneralSerialEvenSevenBits", "KM730SERPRT", SettingPort::Serial,
                  Changed([](CPrinterSettings& s) {
                    // Even parity is sent as '2', where N gives '0', and the data bits as '7'. The
                    // serial groups follow the values and stand right before the closing bytes.
                    s.protocol = "9600,E,7,1,p";
                    s.batchPrint = "E";
                  }),
                  Join({kEnter, Head(46, 3), Sw(1, "00200101"), Sw(2, "22222221"), Sw(8, "02022222"),
                        Sw(126, "20110010"), Sw(127, "02012221"), Head(10, 3), Sw(125, "22022202"), Head(25, 5),
                        {1, 4, 0, 2, 7, 0, 3, 0x30, 0, 5, 0, 0, 6, 9, 0, 0x61, 0, 0, 0x74, 1, 1, 0x76, 0, 0},
                        Serial("9600", '2', '7'), kLeave})}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Density counts steps of 5 from 100: "130" gives 30 / 5 = 6 and "90" gives -2, which the cast
// shows as the 0xFFFE that is sent. Speed is a table and not a formula, as "215" gives 9 and "220"
// gives 13. A repetition text that is not recognised falls back to 3.
TEST(SettingCodesTest, DensitySpeedAndRepetitionTables) {
  EXPECT_EQ(DensityCode("100"), 0);
  EXPECT_EQ(DensityCode("105"), 1);
  EXPECT_EQ(DensityCode(""), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(DensityCode("90")), 0xFFFE);
  EXPECT_EQ(DensityCode("130"), 6);
  EXPECT_EQ(Rz240SpeedCode("215"), 9);
  EXPECT_EQ(Rz240SpeedCode("220"), 13);
  EXPECT_EQ(BuzzerRepetitionCode("Five", false), 5);
  EXPECT_EQ(BuzzerRepetitionCode("x1", false), 3) << "the general block compares whole texts";
  EXPECT_EQ(BuzzerRepetitionCode("x1", true), 1) << "the RZ240 block looks inside the text";
  // A width text is taken as its number, 32 being 0x20. An empty one falls back to 30 or 48
  // characters, depending on the flag.
  EXPECT_EQ(LineWidthCode("32", true), 0x20);
  EXPECT_EQ(LineWidthCode("", true), 0x1E);
  EXPECT_EQ(LineWidthCode("", false), 0x30);
}

}  // namespace
}  // namespace rz::opos
