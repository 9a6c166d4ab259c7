/*
 * Tests two routes that turn one logo bitmap into a printer define command: the program's own code
 * and a loaded converter library. The fixture writes a real 100 × 50 one-bit BMP to a temporary
 * folder, points the logo entry at it and passes the log path to the converter through an
 * environment variable. The tests then compare return codes, the entry's size and command bytes,
 * and for the converter also the logged calls. Log text builds up within one test, so the order of
 * the calls there matters.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "nv_conversion.h"
#include "opos/translate/tests/test_bmp.h"

namespace rz::utility {
namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\'));
}

class NvConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so the name is appended directly. The process
    // id keeps test processes that run side by side out of each other's folder.
    folder = std::wstring(temp) + L"nvconv" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    picture = folder + L"\\logo.bmp";
    log = folder + L"\\converter.log";
    opos::testing::BmpShape shape;
    shape.width = 100;
    shape.height = 50;
    shape.bitCount = 1;
    file = opos::testing::MakeBmp(shape);
    Write(picture, file);
    SetEnvironmentVariableW(L"QZGSICONV_LOG", log.c_str());
    // wchar_t is 16 bits wide on Windows, so the path's units copy one for one into the UTF-16
    // string.
    entry.path = std::u16string(picture.begin(), picture.end());
    entry.key = 0x2120;
  }
  void TearDown() override {
    // A null value deletes the variable. The environment belongs to the whole process, so a result
    // or width scripted by one test would otherwise still steer the converter in the next.
    for (const char* name : {"QZGSICONV_LOG", "QZGSICONV_RESULT", "QZGSICONV_WIDTH", "QZGSICONV_HEIGHT"}) {
      SetEnvironmentVariableA(name, nullptr);
    }
    // Both files go before the folder, since RemoveDirectoryW removes only an empty one. Tests
    // that never reach the converter may have no log, and that delete then simply fails.
    DeleteFileW(picture.c_str());
    DeleteFileW(log.c_str());
    RemoveDirectoryW(folder.c_str());
  }
  static void Write(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
  }
  // Returns at most the first 65536 bytes of the log, cut to what was read. A log that can't be
  // opened, for instance because none was written, gives an empty string.
  std::string Log() const {
    HANDLE in = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return {};
    std::string text(65536, '\0');
    DWORD read = 0;
    ReadFile(in, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(in);
    text.resize(read);
    return text;
  }

  std::wstring folder, picture, log;
  std::vector<uint8_t> file;
  LogoEntry entry;
};

TEST_F(NvConversionTest, OwnRouteMeasuresAndBuildsFromTheFile) {
  uint32_t size = 0;
  EXPECT_EQ(QueryOwnDefineSize(picture.c_str(), 0, &size), 0);
  // The measured size is not the built one: the query gives 674, while the two builds below give
  // 668 and 673, depending on the flag.
  EXPECT_EQ(size, 674u);
  ASSERT_EQ(BuildOwnDefineCommand(entry, false), 0);
  EXPECT_EQ(entry.size, 668u);
  ASSERT_EQ(entry.command.size(), 668u);
  // The key is stored low byte first: 0x2120 becomes 0x20 at offset 10 and 0x21 at offset 11.
  EXPECT_EQ(entry.command[10], 0x20);
  EXPECT_EQ(entry.command[11], 0x21);
  ASSERT_EQ(BuildOwnDefineCommand(entry, true), 0);
  EXPECT_EQ(entry.size, 673u);
}

TEST_F(NvConversionTest, OwnRouteFailures) {
  uint32_t size = 5;
  EXPECT_EQ(QueryOwnDefineSize(nullptr, 0, &size), -53);
  EXPECT_EQ(QueryOwnDefineSize(picture.c_str(), 0, nullptr), -53);
  EXPECT_EQ(QueryOwnDefineSize((folder + L"\\missing.bmp").c_str(), 0, &size), -50);
  EXPECT_EQ(size, 0u);
  // The file is read shared with nobody: another holder makes it unopenable.
  HANDLE held = CreateFileW(picture.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(QueryOwnDefineSize(picture.c_str(), 0, &size), -50);
  // A failed build on this route must leave the entry alone, so 77 has to survive. The converter
  // route differs: there a failure sets the size to 0.
  entry.size = 77;
  EXPECT_EQ(BuildOwnDefineCommand(entry, false), -50);
  EXPECT_EQ(entry.size, 77u);
  EXPECT_TRUE(entry.command.empty());
  // The handle shares reading only, so it must be closed before Write can open the same file for
  // writing.
  CloseHandle(held);
  // Four bytes starting with BM can be opened but are too short for a bitmap, which gives -51
  // rather than the -50 of a file that can't be opened.
  Write(picture, {'B', 'M', 0, 0});
  EXPECT_EQ(QueryOwnDefineSize(picture.c_str(), 0, &size), -51);
}

TEST_F(NvConversionTest, ConverterGetsTheFileInItsArgumentOrderAndMeasuringHandsTheBufferBack) {
  ConversionLibrary converter;
  ASSERT_TRUE(converter.Load(ProgramFolder()));
  entry.gradation = 1;
  ASSERT_EQ(BuildConverterDefineCommand(&converter, kConverterMeasure, entry), 0);
  // The stand-in's command: 17 bytes, a colour byte and 13 × 50 plane bytes.
  EXPECT_EQ(entry.size, 668u);
  EXPECT_TRUE(entry.command.empty());
  // One run logs two lines, the registration and the delete that hands the buffer back. The byte
  // count comes from the fixture's file, and the key 0x2120 appears as bare hex digits.
  const std::string expected = "regist count=" + std::to_string(file.size()) +
                               " first=BM args=116,0,1,1 key=2120 null=1\ndelete\n";
  EXPECT_EQ(Log(), expected);

  ASSERT_EQ(BuildConverterDefineCommand(&converter, kConverterKeep, entry), 0);
  ASSERT_EQ(entry.command.size(), 668u);
  EXPECT_EQ(entry.command[0], 0x1D);
  EXPECT_EQ(entry.command[10], 0x20);
  EXPECT_EQ(entry.command[11], 0x21);
  // The log now holds the same two lines twice. The keeping run also ends in a delete, yet the
  // entry still has its 668 bytes, so the command does not depend on the converter's buffer.
  EXPECT_EQ(Log(), expected + expected);
}

TEST_F(NvConversionTest, ConverterCodesMapAndFailuresLeaveTheSizeZero) {
  ConversionLibrary converter;
  ASSERT_TRUE(converter.Load(ProgramFolder()));
  // Each pair is the converter's scripted result and the code the caller must get. Several results
  // share one code: -111, -106 and -5 all become -52.
  const std::pair<const char*, int> codes[] = {{"-207", -51}, {"-206", -53}, {"-111", -52},
                                               {"-106", -52}, {"-109", -50}, {"-5", -52}};
  for (const auto& [scripted, code] : codes) {
    SetEnvironmentVariableA("QZGSICONV_RESULT", scripted);
    // Set again on every pass, so that the 0 below shows this very call cleared the size.
    entry.size = 9;
    EXPECT_EQ(BuildConverterDefineCommand(&converter, kConverterMeasure, entry), code) << scripted;
    EXPECT_EQ(entry.size, 0u);
  }
  // The scripted result must go first, or the last one, -5, would still give -52 in place of the
  // -53 expected for the width.
  SetEnvironmentVariableA("QZGSICONV_RESULT", nullptr);
  SetEnvironmentVariableA("QZGSICONV_WIDTH", "8185");
  EXPECT_EQ(BuildConverterDefineCommand(&converter, kConverterKeep, entry), -53);
  EXPECT_TRUE(entry.command.empty());
  EXPECT_NE(Log().find("delete"), std::string::npos);
  EXPECT_EQ(BuildConverterDefineCommand(nullptr, kConverterMeasure, entry), kNoConverter);
}

TEST_F(NvConversionTest, ConverterLoadsOnlyFromItsFolder) {
  ConversionLibrary converter;
  // The fixture's folder exists but holds no library, so the load has to fail even though the
  // program's own folder has one.
  EXPECT_FALSE(converter.Load(folder));
  EXPECT_FALSE(converter.Loaded());
}

}  // namespace
}  // namespace rz::utility
