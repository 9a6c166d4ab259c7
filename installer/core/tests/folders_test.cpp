/*
 * Checks the folders and file paths derived from the program folder, and the start decision that
 * depends on the package folder's length. Both tables carry inputs and expected results in each
 * case, and PrintTo gives a case a readable name in the test output. Paths can hold double-byte
 * text, so the splitting gets a lead-byte function.
 */
#include "folders.h"

#include <gtest/gtest.h>

#include <ostream>

#include "start_check.h"

namespace rz::installer {
namespace {

// In the pair 95 5C the second byte equals a backslash; this function lets the path code recognise
// it as half of a character.
bool IsLeadByte932(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

struct FolderCase {
  const char* programFolder;
  const char* package;
  const char* mediumRoot;
  // The ".." parts are expected unresolved: this is the program folder plus a fixed tail, even
  // directly at the root.
  const char* guide;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.programFolder; }

class FoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FoldersTest, PackageAndMediumRootAreTheParents) {
  const FolderCase& c = GetParam();
  const InstallerFolders folders = FoldersOf(c.programFolder, IsLeadByte932);
  EXPECT_EQ(folders.installation, c.programFolder);
  EXPECT_EQ(folders.package, c.package);
  EXPECT_EQ(folders.mediumRoot, c.mediumRoot);
  EXPECT_EQ(folders.guide, c.guide);
}

INSTANTIATE_TEST_SUITE_P(
    Media, FoldersTest,
    ::testing::Values(
        FolderCase{"D:\\Data\\Setup\\", "D:\\Data\\", "D:\\",
                   "D:\\Data\\Setup\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"},
        FolderCase{"E:\\Pkg\\Setup\\", "E:\\Pkg\\", "E:\\",
                   "E:\\Pkg\\Setup\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"},
        // Near the root the parents stop at the drive.
        FolderCase{"D:\\Setup\\", "D:\\", "D:\\",
                   "D:\\Setup\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"},
        FolderCase{"D:\\", "D:\\", "D:\\", "D:\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"},
        // A double-byte character whose trail byte is 0x5C is no folder boundary.
        FolderCase{"D:\\\x95\x5C\\Setup\\", "D:\\\x95\x5C\\", "D:\\",
                   "D:\\\x95\x5C\\Setup\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"},
        FolderCase{"D:\\Media\\\x95\x5C\\", "D:\\Media\\", "D:\\",
                   "D:\\Media\\\x95\x5C\\..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf"}));

TEST(FolderOfPathTest, KeepsTheFinalBackslash) {
  EXPECT_EQ(FolderOfPath("D:\\Data\\Setup\\qsetup.exe", IsLeadByte932), "D:\\Data\\Setup\\");
  EXPECT_EQ(FolderOfPath("D:\\\x95\x5Cqsetup.exe", IsLeadByte932), "D:\\");
  EXPECT_EQ(FolderOfPath("qsetup.exe", IsLeadByte932), "");
}

// The INF file and the setup program lie below the package folder, while the installed OPOS files
// depend on the drive letter alone.
TEST(MediumFilesTest, BelowThePackageFolderAndTheSystemDrive) {
  EXPECT_EQ(DriverInfPath("D:\\Data\\"), "D:\\Data\\Driver\\RZ240\\en\\RZ240.inf");
  EXPECT_EQ(OposSetupPath("D:\\Data\\"), "D:\\Data\\OPOS\\RZ240\\en\\Driver\\setup32.exe");
  EXPECT_EQ(ServiceObjectPath('C'), "C:\\OPOS\\RZ240\\RZPOSPrinterSO.dll");
  EXPECT_EQ(SetupToolPath('E'), "E:\\OPOS\\RZ240\\RZPrinterSetup.exe");
  EXPECT_EQ(SharedPortPath('C'), "C:\\OPOS\\RZ240\\RZSharedPort.exe");
}

struct StartCase {
  const char* name;
  unsigned major;
  bool wow64;
  bool anotherInstance;
  std::size_t folderLength;
  StartDecision decision;
  bool mutexAsked;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartCheckTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartCheckTest, ChecksInTheirOrder) {
  const StartCase& c = GetParam();
  bool asked = false;
  // "D:\" and the closing backslash take 4 characters, so length 20 puts 16 letters between them.
  // A length below 4 would wrap the unsigned subtraction.
  const std::string folder = "D:\\" + std::string(c.folderLength - 4, 'a') + "\\";
  ASSERT_EQ(folder.size(), c.folderLength);
  // The comma expression notes the call before it returns the answer, which shows whether this
  // check was reached at all.
  EXPECT_EQ(DecideStart(c.major, c.wow64, [&] { return asked = true, c.anotherInstance; }, folder), c.decision);
  EXPECT_EQ(asked, c.mutexAsked);
}

// The limit lies between 101 and 102 characters, final backslash included. The 200-character case
// ends silently, which shows that the instance check comes before the length check.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartCheckTest,
    ::testing::Values(StartCase{"xp", 5, false, false, 20, StartDecision::kRun, true},
                      StartCase{"nt4 ends silently", 4, false, false, 20, StartDecision::kEndSilently, false},
                      StartCase{"32-bit build on 64-bit Windows", 10, true, false, 20, StartDecision::kRefuse64Bit,
                                false},
                      StartCase{"second instance", 10, false, true, 20, StartDecision::kEndSilently, true},
                      StartCase{"second instance before the length", 10, false, true, 200,
                                StartDecision::kEndSilently, true},
                      StartCase{"101 characters pass", 10, false, false, 101, StartDecision::kRun, true},
                      StartCase{"102 characters are refused", 10, false, false, 102,
                                StartDecision::kRefuseLongFolder, true}));

}  // namespace
}  // namespace rz::installer
