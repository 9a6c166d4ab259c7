// The binding's loader: by full path beside the loading module, never by the search order,
// and all 18 entry points or nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "beside_program.h"
#include "child_process.h"
#include "kwlink/kw_library.h"
#include "simulator_process.h"

namespace rz::kwlink {
namespace {

// Each test places library copies in two folders: the probe program's own, and one that the probe
// makes its current directory and the front of PATH. The probe's output then tells which copy the
// loader took, if any.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring scratch = Wide(harness::ZPathFromUnix(harness::ScratchFolderUnix()));
    // The process id keeps test programs that run at the same time out of each other's folders.
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    programFolder_ = scratch + L"\\kwprobe" + pid;
    currentFolder_ = scratch + L"\\kwcurrent" + pid;
    CreateDirectoryW(programFolder_.c_str(), nullptr);
    CreateDirectoryW(currentFolder_.c_str(), nullptr);
    ASSERT_TRUE(Copy(L"kw_load_probe.exe", programFolder_, L"kw_load_probe.exe"));
  }
  void TearDown() override {
    // RemoveDirectoryW takes only an empty folder, so the files go first. Deleting a copy that the
    // test never made fails harmlessly.
    for (const std::wstring& file : {programFolder_ + L"\\kw_load_probe.exe", programFolder_ + L"\\KwLink32.dll",
                                     currentFolder_ + L"\\KwLink32.dll"}) {
      DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(programFolder_.c_str());
    RemoveDirectoryW(currentFolder_.c_str());
  }

  // Widens character by character, which is right for ASCII paths only.
  static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
  static bool Copy(const std::wstring& fromBin, const std::wstring& folder, const std::wstring& name) {
    return CopyFileW(harness::BesideProgram(fromBin).c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
  }
  // Trailing line ends are cut off so that tests can compare the whole output.
  std::string Probe() {
    const auto outcome = harness::RunChild(
        L"\"" + programFolder_ + L"\\kw_load_probe.exe\" \"" + currentFolder_ + L"\"", 60000);
    EXPECT_TRUE(outcome.finished);
    std::string output = outcome.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
  }

  std::wstring programFolder_;
  std::wstring currentFolder_;
};

TEST_F(LoaderTest, ACopyInTheCurrentFolderOrOnThePathIsNeverLoaded) {
  ASSERT_TRUE(Copy(L"KwLink32.dll", currentFolder_, L"KwLink32.dll"));
  EXPECT_EQ(Probe(), "not-loadable");
}

TEST_F(LoaderTest, AnIncompleteLibraryIsFreedAgain) {
  // The incomplete library takes the real name beside the program while a complete one waits in
  // the current folder. The exact match also rules out a " resident" suffix, which the probe adds
  // if the module is still loaded.
  ASSERT_TRUE(Copy(L"KwLink32Incomplete.dll", programFolder_, L"KwLink32.dll"));
  ASSERT_TRUE(Copy(L"KwLink32.dll", currentFolder_, L"KwLink32.dll"));
  EXPECT_EQ(Probe(), "incomplete") << "no fallback to another copy, and nothing left loaded";
}

TEST_F(LoaderTest, TheCopyBesideTheProgramIsLoadedByItsPath) {
  ASSERT_TRUE(Copy(L"KwLink32.dll", programFolder_, L"KwLink32.dll"));
  const std::string output = Probe();
  EXPECT_EQ(output.rfind("loaded ", 0), 0u) << output;
  // The suffix directly after the file name shows that the module stays in the process after a
  // successful load.
  EXPECT_NE(output.find("\\KwLink32.dll resident"), std::string::npos) << output;
  EXPECT_NE(output.find("kwprobe"), std::string::npos) << output;
}

TEST(Binding, FindsAllEighteenEntryPointsOrNone) {
  // Both bindings fill the same structure, so the null check at the end also proves that a failed
  // binding clears pointers left by the successful one.
  KwFunctions functions;
  const HMODULE complete = LoadLibraryW(harness::BesideProgram(L"KwLink32.dll").c_str());
  ASSERT_NE(complete, nullptr);
  EXPECT_TRUE(BindKwFunctions(complete, functions));
  EXPECT_NE(functions.KwSendICMP, nullptr);
  FreeLibrary(complete);
  const HMODULE incomplete = LoadLibraryW(harness::BesideProgram(L"KwLink32Incomplete.dll").c_str());
  ASSERT_NE(incomplete, nullptr);
  EXPECT_FALSE(BindKwFunctions(incomplete, functions));
  EXPECT_EQ(functions.KwStartup, nullptr) << "nothing half bound";
  FreeLibrary(incomplete);
}

}  // namespace
}  // namespace rz::kwlink
