/*
 * Pins the exact command lines for the printer installation and for Explorer, and checks that the
 * search for a character in double-byte text compares whole characters. The search takes its
 * lead-byte test as a function, so code page 932 can be tested under any system locale.
 */
#include "commands.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rz::installer {
namespace {

TEST(PrintUiCommandTest, ExactCommandForSerialAndUsb) {
  EXPECT_EQ(PrintUiCommand("D:\\Data\\", "COM3:"),
            "Rundll32.exe printui.dll,PrintUIEntry /if /z /b \"RZ240\"  /f \"D:\\Data\\Driver\\RZ240\\en\\RZ240.inf\" "
            "/r \"COM3:\"  /m \"RZ240\" ");
  EXPECT_EQ(PrintUiCommand("E:\\RZ240_inst_e\\Pkg\\", "USB002"),
            "Rundll32.exe printui.dll,PrintUIEntry /if /z /b \"RZ240\"  /f "
            "\"E:\\RZ240_inst_e\\Pkg\\Driver\\RZ240\\en\\RZ240.inf\" /r \"USB002\"  /m \"RZ240\" ");
}

TEST(PrintUiCommandTest, LongPortNamesAreKeptWhole) {
  // With 300 characters for the port and 101 for the folder, a cut in a fixed-size buffer would
  // show.
  const std::string port(300, 'P');
  EXPECT_NE(PrintUiCommand(std::string(101, 'F'), port).find("/r \"" + port + "\"  /m \"RZ240\" "), std::string::npos);
}

TEST(ExplorerCommandTest, RootInQuotes) {
  EXPECT_EQ(ExplorerCommand("D:\\"), "Explorer /e ,/root, \"D:\\\"");
}

// The gap from 0xA0 to 0xDF is not a lead byte; half-width katakana such as 0xB1 lie there.
bool IsLeadByte932(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

struct AtCase {
  const char* name;
  std::string text;
  bool contains;
};

void PrintTo(const AtCase& c, std::ostream* out) { *out << c.name; }

class ContainsCharDbcsTest : public ::testing::TestWithParam<AtCase> {};

TEST_P(ContainsCharDbcsTest, AtSignOnlyAsACharacterOfItsOwn) {
  EXPECT_EQ(ContainsCharDbcs(GetParam().text, '@', IsLeadByte932), GetParam().contains);
}

// 0x40 is '@' but also a valid trail byte: in 81 40 the lead byte takes it along, so only an '@'
// after the pair counts.
INSTANTIATE_TEST_SUITE_P(
    CodePage932, ContainsCharDbcsTest,
    ::testing::Values(AtCase{"plain folder", "D:\\Data\\", false},
                      AtCase{"at-sign in a folder", "D:\\My@Data\\", true},
                      AtCase{"ideographic space, trail byte 0x40", "D:\\\x81\x40\\", false},
                      AtCase{"trail byte 0x40, then an at-sign", "D:\\\x81\x40@\\", true},
                      AtCase{"half-width katakana is single-byte", "D:\\\xB1@", true},
                      AtCase{"lead byte at the end", "D:\\\x81", false},
                      AtCase{"at-sign first", "@", true}));

}  // namespace
}  // namespace rz::installer
