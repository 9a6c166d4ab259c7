/*
 * Pins the exact bytes of the setting sequences for the RZ240, the other models and the buzzer
 * test. A default entry and a set of dialog choices go into a builder, and the result is compared
 * with a readable byte notation, either whole or by searching for the part a test is about. A
 * sequence opens with the 'IN' command, sends switch groups and then numbered values, adds the
 * serial line if asked, and closes with 'OUT'.
 */
#include "setting_sequences.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rz::setup {
namespace {

// "1D 28 'IN' 00": hex bytes and quoted characters.
Bytes B(const std::string& text) {
  // Spaces only separate. A quoted run is copied as characters and must have its closing quote,
  // and anything else is read as exactly two hex digits.
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      out.insert(out.end(), text.begin() + i + 1, text.begin() + end);
      i = end + 1;
    } else {
      out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

CDeviceEntry Entry(const char* name) {
  CDeviceEntry entry;
  FillDeviceEntry(name, nullptr, "", entry);
  return entry;
}

// These choices give the values 48, 0, 9, 1, 2, 3 and 3 in the full sequence below.
DialogChoices Rz240Choices() {
  DialogChoices c;
  c.columnsIndex = 0;
  c.printLevel = "100%";
  c.printSpeed = "180mm/s";
  c.languageSpec = "Korean";
  c.errorAlert = "One Time";
  c.buzzerInterval = "Pattern 3";
  c.buzzerRepetition = "Three";
  return c;
}

// The two bytes after 45 are the length, low byte first: 3 counts the function byte 01 and 'IN', 4
// counts 02 and 'OUT'.
const char kIn[] = "1D 28 45 03 00 01 'IN' ";
const char kOut[] = "1D 28 45 04 00 02 'OUT'";

TEST(Rz240Settings, FullSequenceWithLanguageAndBuzzer) {
  CDeviceEntry entry = Entry("RZ240USBPRT");
  entry[kFuncLanguageSpec] = "1";
  // The lengths follow from the content: six switch groups of 9 bytes plus the function byte make
  // 55 (37 hex), and eight values of 3 bytes plus one make 25 (19 hex).
  const Bytes expected = B(std::string(kIn) +
                           "1D 28 45 37 00 03 01 '00200101' 02 '22222221' 08 '02222222' 7D '22222220' "
                           "7E '22120010' 7F '22222012' "
                           "1D 28 45 19 00 05 01 04 00 03 30 00 05 00 00 06 09 00 7B 01 00 7C 02 00 7D 03 00 "
                           "7E 03 00 " +
                           kOut);
  EXPECT_EQ(BuildRZ240Settings(entry, Rz240Choices(), false, false), expected);
}

TEST(Rz240Settings, ValueCountFollowsTheEntrysCapabilities) {
  CDeviceEntry entry = Entry("RZ240USBPRT");
  // Without the buzzer, values 7D and 7E drop out, and without a language capability 7B does too.
  // Five values remain, so the length is 1 + 5 * 3 = 16 (10 hex).
  entry[kBuzzerRepetition] = "D";
  const Bytes seq = BuildRZ240Settings(entry, Rz240Choices(), false, false);
  const Bytes values = B("1D 28 45 10 00 05 01 04 00 03 30 00 05 00 00 06 09 00 7C 02 00");
  EXPECT_NE(std::search(seq.begin(), seq.end(), values.begin(), values.end()), seq.end());
}

TEST(Rz240Settings, SerialLineAndSwitchesOfASerialDevice) {
  CDeviceEntry entry = Entry("RZ240SERPRT");
  entry[kPowerOnNotify] = "0";
  entry[kErrorRecoveryMode] = "0";
  DialogChoices c = Rz240Choices();
  // Format index 4 means odd parity and 7 data bits, sent as the characters '1' (31) and '7' (37).
  c.formatIndex = 4;  // "7 Odd  1"
  c.baudIndex = 3;    // " 19200 bps"
  c.pneEnable = false;
  c.cutAtCoverClose = true;
  const Bytes seq = BuildRZ240Settings(entry, c, true, false);
  const Bytes switches = B("01 '00200100' 02 '22222221' 08 '02222222' 7D '22222220' 7E '22120001' 7F '22222110'");
  const Bytes line = B("1D 28 45 07 00 0B 01 '19200' 1D 28 45 03 00 0B 02 31 1D 28 45 03 00 0B 03 31 "
                       "1D 28 45 03 00 0B 04 37" + std::string(" ") + kOut);
  EXPECT_NE(std::search(seq.begin(), seq.end(), switches.begin(), switches.end()), seq.end());
  ASSERT_GE(seq.size(), line.size());
  // The comparison runs from the end, which proves that the serial line comes last, directly
  // before 'OUT'.
  EXPECT_TRUE(std::equal(line.begin(), line.end(), seq.end() - line.size()));
}

TEST(Rz240Settings, BatchTakesEveryChoiceFromTheEntry) {
  CDeviceEntry entry = Entry("RZ240LANPRT_1.1.1.1");
  // The list decides the width: its first number, 48, gives 30 hex, and the 72 here has no effect.
  entry[kRecLineChars] = "72";  // Font C count of the 48-column paper
  entry[kRecLineCharsList] = "48,57,72";
  // 70 percent is -6, sent as a 16-bit value with the low byte first: FA FF.
  entry[kPrintLevel] = "70";
  entry[kPrintSpeed] = "220";
  entry[kPNESense] = "D";
  entry[kCutAtCoverClose] = "E";
  entry[kErrorAlert] = "C";
  entry[kBuzzerInterval] = "5";
  entry[kBuzzerRepetition] = "0";
  const Bytes expected = B(std::string(kIn) +
                           "1D 28 45 37 00 03 01 '00200101' 02 '22222221' 08 '02222222' 7D '22222220' "
                           "7E '22120000' 7F '22222112' "
                           "1D 28 45 16 00 05 01 04 00 03 30 00 05 FA FF 06 0D 00 7C 03 00 7D 05 00 7E 00 00 " +
                           kOut);
  // The dialog choices are left at their defaults, so each changed value in the result can come
  // only from the entry.
  EXPECT_EQ(BuildRZ240Settings(entry, DialogChoices{}, false, true), expected);
}

// The two densities differ on purpose, -2 from " 90%" and +2 from "110%", so that a mix-up of
// value 05 with value 76 would show.
DialogChoices OtherChoices() {
  DialogChoices c;
  c.columnsIndex = 4;
  c.printLevel = " 90%";
  c.blackLevel = "110%";
  c.printSpeed = "11";
  c.tofAtAutoLogo = "4.5mm";
  return c;
}

TEST(OtherModelSettings, Km738OverUsb) {
  const CDeviceEntry entry = Entry("KM738USBPRT");
  // Group 7D is sent twice, the second time in a command of its own. Index 4 falls in the second
  // width row and gives 48 (30 hex), and "4.5mm" gives 45 tenths (2D).
  const Bytes expected = B(std::string(kIn) +
                           "1D 28 45 37 00 03 01 '00200101' 02 '22222221' 08 '02022222' 7D '22221222' "
                           "7E '20110010' 7F '02012222' "
                           "1D 28 45 0A 00 03 7D '22022201' "
                           "1D 28 45 1C 00 05 01 04 00 02 07 00 03 30 00 05 FE FF 06 0B 00 61 00 00 74 01 00 "
                           "76 02 00 7A 2D 00 " +
                           kOut);
  EXPECT_EQ(BuildOtherModelSettings(entry, OtherChoices(), Model::KM738, "KM738USBPRT", false, false), expected);
}

TEST(OtherModelSettings, Km66dSendsNoWidthAndSerialCutByCommand) {
  CDeviceEntry entry = Entry("VI66RUZUPRT");
  entry[kDependCutCommand] = "T";
  entry[kProcessID] = "X";
  DialogChoices c = OtherChoices();
  c.cutter = DialogChoices::Cutter::Command;
  c.mono = false;
  c.batchPrintEnable = false;
  const Bytes seq = BuildOtherModelSettings(entry, c, Model::KM66D, "VI66RUZUPRT", true, false);
  // The first switch command holds five groups, so its length is 1 + 5 * 9 = 46 (2E). Value 03,
  // the width, is missing although a column index is set, and 7F follows in a separate command.
  const Bytes expected = B(std::string(kIn) +
                           "1D 28 45 2E 00 03 01 '00200101' 02 '22222221' 08 '02022222' "
                           "7E '21120010' 7F '02012220' "
                           "1D 28 45 0A 00 03 7D '22022202' "
                           "1D 28 45 16 00 05 01 04 00 02 07 00 05 FE FF 06 0B 00 61 00 00 74 01 01 76 02 00 "
                           "1D 28 45 04 00 05 7F 00 00 "
                           "1D 28 45 08 00 0B 01 '115200' 1D 28 45 03 00 0B 02 30 1D 28 45 03 00 0B 03 31 "
                           "1D 28 45 03 00 0B 04 38 " +
                           kOut);
  EXPECT_EQ(seq, expected);
}

TEST(OtherModelSettings, BatchVariantOfTheKm735) {
  CDeviceEntry entry = Entry("KM735LANPRT_1.1.1.1");
  entry[kErrorAlert] = "E";
  entry[kProcessID] = "X";
  entry[kErrorRecoveryMode] = "0";
  entry[kPowerOnNotify] = "0";
  // Unlike the dialog choices, which name no buzzer setting, the entry supplies the 4 and the 2
  // expected in values 7D and 7E.
  entry[kBuzzerInterval] = "4";
  entry[kBuzzerRepetition] = "2";
  const Bytes seq = BuildOtherModelSettings(entry, OtherChoices(), Model::KM735, "KM735LANPRT_1.1.1.1", false, true);
  const Bytes switches = B("1D 28 45 2E 00 03 01 '00200101' 02 '22222221' 08 '02022222' 7E '10110010' 7F '02012222'");
  const Bytes values = B("7D 04 00 7E 02 00");
  // Only these two fragments are fixed; the rest of the batch sequence may change without failing
  // this test.
  EXPECT_NE(std::search(seq.begin(), seq.end(), switches.begin(), switches.end()), seq.end());
  EXPECT_NE(std::search(seq.begin(), seq.end(), values.begin(), values.end()), seq.end());
}

TEST(BuzzerCommand, PatternsAndCounts) {
  EXPECT_EQ(BuzzerCommand(0, 1), B("1B 70 03 14 3C 01"));
  EXPECT_EQ(BuzzerCommand(3, 5), B("1B 70 03 05 19 05"));
  // Pattern 9 lies outside 0 to 4 and gets the fallback times 46 46, and 7 repetitions become 3.
  EXPECT_EQ(BuzzerCommand(9, 7), B("1B 70 03 46 46 03"));
}

}  // namespace
}  // namespace rz::setup
