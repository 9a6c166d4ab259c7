/*
 * Checks the text side of the log: a message becomes one line with time stamp, level, device and
 * indentation, a filter decides by threshold, level and path whether it is written, and binary
 * data becomes a hex dump. The log's path and its threshold are derived from plain settings, the
 * latter by the same kind of decimal reading that is tested at the end. The functions are called
 * with fixed values and compared as exact text, so column widths, padding and line ends are part
 * of what is held. The tests share nothing but constants and can run in any order.
 */
#include "opos/link/log_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/link/decimal_text.h"

namespace rz::opos {
namespace {

// The fields run from year to milliseconds; the single digits make the padding show.
const LogTimestamp kMay2 = {2012, 5, 2, 9, 5, 3, 7};

// Date and time parts are padded with zeros, milliseconds with spaces, and the kind is filled up
// to eight characters ahead of its colon.
TEST(LogLineTest, MatchesTheDocumentedExample) {
  EXPECT_EQ(FormatLogLine(kMay2, kLogInfo, "Default", LogMessage(kKindEnter, "CPOSPrinter::PrintNormal"), 0),
            "2012:05:02:09:05:03:  7:Inf:Default:Enter   : CPOSPrinter::PrintNormal\r\n");
}

// The last argument is the indentation: 2 puts two spaces ahead of the time stamp.
TEST(LogLineTest, ZeroMillisecondsArePaddedToThreeCharacters) {
  const LogTimestamp ten = {2012, 12, 31, 10, 0, 0, 0};
  EXPECT_EQ(FormatLogLine(ten, kLogError, "Default", "Error   :   ResultCode is 103", 2),
            "  2012:12:31:10:00:00:  0:Err:Default:Error   :   ResultCode is 103\r\n");
}

TEST(LogLineTest, LevelNames) {
  EXPECT_EQ(LogLevelName(kLogInfo), "Inf");
  EXPECT_EQ(LogLevelName(kLogWarning), "War");
  EXPECT_EQ(LogLevelName(kLogError), "Err");
}

// Each control character turns into one dot, so "\r\n" gives two and the forged entry stays text
// within its line. The first line feed being the last character proves that there is no other.
TEST(LogLineTest, ControlCharactersCannotBreakOrForgeLines) {
  const std::string forged = "Data is A\r\n2012:05:02:09:05:03:  7:Err:Default:Exit    : x\x1B|cA";
  const std::string line = FormatLogLine(kMay2, kLogInfo, "Default", forged, 0);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.find('\r'), line.size() - 2);
  EXPECT_NE(line.find("Data is A..2012:05:02"), std::string::npos);
  EXPECT_NE(line.find("x.|cA"), std::string::npos);
}

// Bytes from 0x80 up must pass here, unlike in the hex dump: replacing the lead byte 0x83 would
// ruin each character.
TEST(LogLineTest, DoubleByteTextIsKept) {
  const std::string japanese = "\x83\x43\x83\x78\x83\x93\x83\x67";  // cp932
  const std::string line = FormatLogLine(kMay2, kLogInfo, "Default", japanese, 0);
  EXPECT_NE(line.find(japanese), std::string::npos);
}

struct WantedCase {
  std::int32_t threshold;
  std::int32_t level;
  bool hasPath;
  bool wanted;
};

// The threshold -1 is a switch and not a low limit: it drops even errors, whereas -2 lets level -1
// through.
TEST(LogFilterTest, LevelThresholdAndPath) {
  const std::vector<WantedCase> cases = {
      {kLogOff, kLogError, true, false},    // -1 switches the log off
      {0, kLogInfo, true, true},            // "0" writes everything
      {0, kLogError, true, true},
      {1, kLogInfo, true, false},           // "1" skips information lines
      {1, kLogWarning, true, true},
      {1, kLogError, true, true},
      {2, kLogWarning, true, false},
      {0, kLogError, false, false},         // no file path, no log
      {-2, -2, true, false},                // levels below -1 are never written
      {-2, -1, true, true},
  };
  for (const WantedCase& c : cases) {
    EXPECT_EQ(LogEntryWanted(c.threshold, c.level, c.hasPath), c.wanted)
        << "threshold " << c.threshold << " level " << c.level << " path " << c.hasPath;
  }
}

const std::string kDumpHead =
    "    Addr : +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\r\n"
    "    -------------------------------------------------------\r\n";

// A null pointer is accepted together with length 0.
TEST(HexDumpTest, EmptyDumpHasHeaderRuleAndBlankLine) {
  EXPECT_EQ(FormatHexDump(nullptr, 0), kDumpHead + "\r\n");
}

// A full row must not start an empty second one.
TEST(HexDumpTest, SixteenBytesMakeOneRow) {
  const std::string text = "0123456789ABCDEF";
  EXPECT_EQ(FormatHexDump(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            kDumpHead +
                "    0000 : 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF\r\n"
                "\r\n");
}

// A missing byte leaves three blanks, so the text column stays aligned. The 2 subtracted steps
// over the closing blank line.
TEST(HexDumpTest, SeventeenBytesMakeASecondRowWithFifteenBlankCells) {
  std::vector<std::uint8_t> data(17, 'a');
  const std::string dump = FormatHexDump(data.data(), data.size());
  const std::string second = "    0010 : 61" + std::string(15 * 3, ' ') + "   a\r\n";
  EXPECT_EQ(dump.substr(dump.size() - second.size() - 2), second + "\r\n");
}

// Printable means 0x20 to 0x7E. Twelve bytes leave four empty cells, hence the 4 * 3 blanks.
TEST(HexDumpTest, BytesOutsidePrintableAsciiShowAsDots) {
  const std::uint8_t data[] = {'A', 'B', 0x00, 0x0D, 0x0A, 0x1B, 0x7F, 0x80, 0xFF, '~', ' ', 'z'};
  const std::string dump = FormatHexDump(data, sizeof data);
  EXPECT_EQ(dump, kDumpHead +
                      "    0000 : 41 42 00 0D 0A 1B 7F 80 FF 7E 20 7A" + std::string(4 * 3, ' ') +
                      "   AB.......~ z\r\n\r\n");
}

// 48 bytes fill the rows 0000, 0010 and 0020; counted in decimal, the third would be 0032.
TEST(HexDumpTest, RowOffsetsCountInHex) {
  std::vector<std::uint8_t> data(48, 0x20);
  const std::string dump = FormatHexDump(data.data(), data.size());
  EXPECT_NE(dump.find("    0020 :"), std::string::npos);
  EXPECT_EQ(dump.find("    0030 :"), std::string::npos);
}

// No separator is added, so the folder has to end in a backslash. Only the day is in the name: the
// same path comes back every month.
TEST(LogFilePathTest, JoinsFolderDeviceFileNameAndDay) {
  EXPECT_EQ(LogFilePath("C:\\OPOSLOG\\", "RZ240USBPRT", "POS", 5), "C:\\OPOSLOG\\RZ240USBPRTPOS.log05");
  EXPECT_EQ(LogFilePath("C:\\L\\", "D", "F", 31), "C:\\L\\DF.log31");
}

// Junk reads as 0, which writes everything, and does not switch the log off.
TEST(LogThresholdTest, MissingMeansOffElseDecimalValue) {
  EXPECT_EQ(LogThresholdFromText(nullptr), kLogOff);
  const std::string one = "1";
  const std::string junk = "x";
  EXPECT_EQ(LogThresholdFromText(&one), 1);
  EXPECT_EQ(LogThresholdFromText(&junk), 0);
}

// Leading blanks and one sign are taken, and reading stops at the first other character. The
// lowest value is written as a difference because 2147483648 does not fit a 32-bit int.
TEST(DecimalTextTest, ReadsLikeAtolAndSaturates) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"0", 0},           {"640", 640},        {"  -12", -12},         {"+7", 7},
      {"12abc", 12},      {"abc", 0},          {"", 0},                {"-", 0},
      {"2147483647", 2147483647},              {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},        {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDecimal(text), value) << '"' << text << '"';
}

}  // namespace
}  // namespace rz::opos
