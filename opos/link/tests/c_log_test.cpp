/*
 * Writes through a CLog into a temporary folder and checks the returned result and the bytes on
 * disk. The fixture starts each test without a log file, so a file that exists was made by that
 * test. A log writes only once it has both a path and a level that lets the entry through, so most
 * tests set these two first. The last tests age the file by its write time to check the monthly
 * clean-up.
 */
#include "opos/link/c_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace rz::opos {
namespace {

// A fresh folder under the temp directory, removed with its files afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps parallel runs apart. The temp path already ends in a backslash, so the
    // folder name is simply appended.
    folder_ = std::string(temp) + "rz_clog_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    path_ = folder_ + "DEVPOS.log01";
    // Clears what an interrupted run with the same process id may have left.
    DeleteFileA(path_.c_str());
  }
  void TearDown() override {
    // The file must go first, because only an empty folder can be removed.
    DeleteFileA(path_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string Contents() const {
    // Binary mode keeps CR LF as written, which the line tests rely on. A missing file reads as an
    // empty string.
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::string folder_;
  std::string path_;
};

// Goes through three ways of being off: nothing set, a level without a path, and a path with
// kLogOff. The last check shows that refused entries do not even create the file.
TEST_F(LogFileTest, NewLogIsOffUntilPathAndLevelAreSet) {
  CLog log;
  EXPECT_FALSE(log.Write(kLogError, "x", kKindError));
  log.SetLogLevel(0);
  EXPECT_FALSE(log.Write(kLogError, "x", kKindError));
  EXPECT_TRUE(log.SetFileName(path_));
  log.SetLogLevel(kLogOff);
  EXPECT_FALSE(log.Write(kLogError, "x", kKindError));
  EXPECT_EQ(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LogFileTest, EntriesAreAppendedAsCrLfLines) {
  CLog log;
  log.SetFileName(path_);
  log.SetLogLevel(0);
  EXPECT_TRUE(log.Write(kLogInfo, "CPOSPrinter::Claim", kKindEnter));
  EXPECT_TRUE(log.Write(kLogError, "  ResultCode is 106", kKindError));
  // The last time field is three wide and padded with blanks, such as "  7". The match must cover
  // the whole file, so an extra line fails, and the two blanks that open the second message must
  // survive.
  const std::regex expected(
      "\\d{4}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:[ \\d]{2}\\d:Inf:Default:Enter   : CPOSPrinter::Claim\r\n"
      "\\d{4}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:[ \\d]{2}\\d:Err:Default:Error   :   ResultCode is 106\r\n");
  EXPECT_TRUE(std::regex_match(Contents(), expected)) << Contents();
}

// At level 1 information is refused while warnings and errors pass. A hex dump is held to the same
// threshold, by the level given with it.
TEST_F(LogFileTest, ThresholdOneSkipsInformation) {
  CLog log;
  log.SetFileName(path_);
  log.SetLogLevel(1);
  EXPECT_FALSE(log.Write(kLogInfo, "info", kKindInfo));
  EXPECT_TRUE(log.Write(kLogWarning, "warn", kKindInfo));
  const std::uint8_t bytes[] = {0x1B, 0x40};
  EXPECT_FALSE(log.WriteHexDump(kLogInfo, bytes, sizeof bytes));
  EXPECT_TRUE(log.WriteHexDump(kLogError, bytes, sizeof bytes));
  const std::string text = Contents();
  EXPECT_EQ(text.find("info"), std::string::npos);
  EXPECT_NE(text.find(":War:Default:Info    : warn\r\n"), std::string::npos);
  EXPECT_NE(text.find("    0000 : 1B 40"), std::string::npos);
}

// The folder "missing" does not exist, so the open fails. The same object must write again once it
// has a usable path.
TEST_F(LogFileTest, UnopenableFileLosesTheEntryOnly) {
  CLog log;
  log.SetFileName(folder_ + "missing\\DEVPOS.log01");
  log.SetLogLevel(0);
  EXPECT_FALSE(log.Write(kLogInfo, "lost", kKindInfo));
  log.SetFileName(path_);
  EXPECT_TRUE(log.Write(kLogInfo, "kept", kKindInfo));
}

// The file must already exist. The 15th at noon lies far enough from both ends of the month that a
// time zone shift cannot move the date into another one.
void SetLastWrite(const std::string& path, WORD year, WORD month) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = 15;
  local.wHour = 12;
  FILETIME localFile{};
  FILETIME utc{};
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localFile));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &utc));
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &utc));
  CloseHandle(file);
}

TEST_F(LogFileTest, FileOfAnotherMonthIsStartedAfresh) {
  CLog log;
  log.SetFileName(path_);
  log.SetLogLevel(0);
  log.Write(kLogInfo, "old", kKindInfo);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // January takes February, since month 0 does not exist. The year stays the same, so only the
  // month differs.
  const WORD otherMonth = now.wMonth == 1 ? 2 : static_cast<WORD>(now.wMonth - 1);
  SetLastWrite(path_, now.wYear, otherMonth);
  DeleteLogFileOfOtherMonth(path_, now.wMonth);
  EXPECT_EQ(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Only the month number is compared: a file from the same month a year ago stays, with its old
// entry.
TEST_F(LogFileTest, FileOfTheSameMonthOfAnotherYearIsKept) {
  CLog log;
  log.SetFileName(path_);
  log.SetLogLevel(0);
  log.Write(kLogInfo, "old", kKindInfo);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SetLastWrite(path_, static_cast<WORD>(now.wYear - 1), now.wMonth);
  DeleteLogFileOfOtherMonth(path_, now.wMonth);
  EXPECT_NE(Contents().find("old"), std::string::npos);
}

}  // namespace
}  // namespace rz::opos
