/*
 * Exports, imports and loads printer settings files in a scratch folder, with no dialog or message
 * box shown. A hook stands in for the file dialog: it records each request and answers with the
 * next path queued in chosen, or cancels when none is left. Message boxes get scripted answers and
 * their texts are kept. Tests set the context's folder first, queue paths, call the function, then
 * check the record, the bytes on disk and the messages.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "message_box_answers.h"
#include "settings_files.h"
#include "simulator_process.h"
#include "win32_profile_files.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string unix = harness::ScratchFolderUnix() + "/settings-" + std::to_string(GetCurrentProcessId());
    const std::string win = harness::ZPathFromUnix(unix);
    CreateDirectoryA(win.c_str(), nullptr);
    folder = std::wstring(win.begin(), win.end());
    SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::wstring> {
      // Recorded before the cancel check, so cancelled dialogs count as requests too.
      requests.push_back(r);
      if (chosen.empty()) return std::nullopt;
      std::wstring next = chosen.front();
      // Each path is used once. A dialog that opens again therefore finds the queue empty and is
      // cancelled, which keeps a repeated question from looping.
      chosen.erase(chosen.begin());
      return next;
    });
    LoadDefaultSettings(context);
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be removed before the fixture is destroyed.
    SetFileDialogHook(nullptr);
    for (const auto& name : {L"a.ffh", L"short.ffh", L"Zenqutys.dat"}) {
      const std::wstring path = folder + L"\\" + name;
      // DeleteFileW refuses read-only files, so the attribute is cleared first. Names a test never
      // created just fail here without effect.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder.c_str());
  }
  void WriteBytes(const wchar_t* name, const std::vector<uint8_t>& bytes) {
    const HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  std::vector<uint8_t> ReadBytes(const wchar_t* name) {
    const HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Reads at most 100 bytes, enough for the 49-byte settings files; a longer file would be cut
    // to 100.
    std::vector<uint8_t> bytes(100);
    DWORD read = 0;
    ReadFile(file, bytes.data(), 100, &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
  }

  // The declaration order matters: the texts are loaded through files, messages takes the texts,
  // and context takes settings, serial and messages.
  Win32ProfileFiles files;
  UiTextTable texts = LoadLanguageTexts(files, {u"C:\\nowhere", false, 2});
  MessageContext messages{texts, 0, 6};
  SettingsState settings;
  SerialSettings serial;
  std::wstring folder;
  SettingsFileContext context{settings, serial, messages, L"", SalesRegion::Oversea, false, nullptr};
  harness::MessageBoxAnswers answers;
  std::vector<FileDialogRequest> requests;
  std::vector<std::wstring> chosen;
};

TEST_F(SettingsFilesTest, ExportThenImportGivesTheSameRecordAndNoReopensTheDialog) {
  context.folder = folder;
  settings.current[kPrintDensity] = 6;
  const std::wstring file = folder + L"\\a.ffh";
  chosen = {file};
  ExportSettingsFile(context);
  EXPECT_EQ(ReadBytes(L"a.ffh").size(), 49u);
  EXPECT_EQ(requests.back().title, L"Save Setting Definition File");
  EXPECT_EQ(requests.back().defaultExtension, L"ffh");

  // Over the existing file: No opens the dialog again; cancelling it then ends the export.
  answers.AnswerOthersWith(IDNO);
  chosen = {file};
  settings.current[kPrintDensity] = 0;
  ExportSettingsFile(context);
  // One dialog came from the first export. The second export adds two: the one that chose the
  // existing file, and the one reopened after No, which found nothing queued.
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_EQ(answers.Texts().back().substr(0, 40), L"A settings file with the same name alrea");

  chosen = {file};
  // The file must still hold 6: the density was set to 0 before the cancelled export, so reading 6
  // shows both that nothing was written then and that the import replaced the record.
  ASSERT_EQ(ImportSettingsFile(context), 0);
  EXPECT_EQ(settings.current[kPrintDensity], 6);

  // Yes replaces the existing file.
  settings.current[kPrintDensity] = 2;
  answers.AnswerOthersWith(IDYES);
  chosen = {file};
  ExportSettingsFile(context);
  // Item values follow the first 16 bytes and are numbered from 1, so item n sits at byte 16 + n -
  // 1.
  EXPECT_EQ(ReadBytes(L"a.ffh")[16 + kPrintDensity - 1], 2);
}

TEST_F(SettingsFilesTest, ShortAndOutOfRangeFilesAndMissingOnes) {
  context.folder = folder;
  std::vector<uint8_t> twenty(20, 0);
  // The file stops after 20 bytes, of which the first 16 hold the model name, here X followed by
  // zeros. A short file is still accepted.
  twenty[0] = 'X', twenty[16] = 1, twenty[19] = 1;
  WriteBytes(L"short.ffh", twenty);
  chosen = {folder + L"\\short.ffh"};
  ASSERT_EQ(ImportSettingsFile(context), 0);
  EXPECT_EQ(settings.current.ModelName(), "X");
  EXPECT_EQ(settings.current[kReceiveError], 1);
  // The print speed becomes 0; the import does not fall back to the default of 8.
  EXPECT_EQ(settings.current[kPrintSpeed], 0);

  chosen = {folder + L"\\missing.ffh"};
  EXPECT_EQ(ImportSettingsFile(context), -4);
  EXPECT_EQ(answers.Texts().back(), L"Error reading settings file.\n\nThe settings file does not exist.");
  // The queue is empty by now, so the dialog is cancelled. The code is the same -4 as for a
  // missing file, and only the message count, still 1, tells the two apart.
  EXPECT_EQ(ImportSettingsFile(context), -4);  // cancelled: no message
  EXPECT_EQ(answers.Texts().size(), 1u);

  // A data file with an impossible print speed is replaced by the defaults, on disk too.
  PrinterSettingsRecord bad = DefaultSettings(SalesRegion::Oversea, false);
  bad[kPrintSpeed] = 9;
  const auto image = bad.Image();
  WriteBytes(L"Zenqutys.dat", std::vector<uint8_t>(image.begin(), image.end()));
  serial = ParseComModeString(u"9600,e,7,1,x");
  LoadSettingsDataFile(context);
  EXPECT_EQ(settings.current[kPrintSpeed], 8);
  EXPECT_EQ(ReadBytes(L"Zenqutys.dat")[16 + kPrintSpeed - 1], 8);
  // The communication items are checked against the port string set just before the load: for
  // 9600,e,7,1,x the baud rate is 2, the line format 0 and the handshake 1.
  EXPECT_EQ(settings.current[kBaudRate], 2);
  EXPECT_EQ(settings.current[kLineFormat], 0);
  EXPECT_EQ(settings.current[kHandshake], 1);
}

}  // namespace
}  // namespace rz::utility
