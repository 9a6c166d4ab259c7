/*
 * Checks that a file is looked up beside the module that holds the calling code, be it the test
 * program or a DLL. Expected paths are built from the program's own path with ReplaceFileName,
 * which is tested with fixed paths at the end. The probe DLL lies in a subfolder, so its folder
 * and the program's differ.
 */
#include "win32/module_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/text.h"

#define RZ_WIDEN2(text) L##text
// The extra step is needed because ## does not expand its operand: this macro expands
// RZ_MODULE_PROBE_DLL first, then RZ_WIDEN2 puts the L in front.
#define RZ_WIDEN(text) RZ_WIDEN2(text)
#define RZ_MODULE_PROBE_DLL_W RZ_WIDEN(RZ_MODULE_PROBE_DLL)

namespace rz::win32 {
namespace {

TEST(ModulePathTest, FileBesideThisModuleIsInTheProgramsFolder) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::wstring expected = ReplaceFileName(self, L"oposdef.ini");
  EXPECT_EQ(FileBesideThisModule(L"oposdef.ini"), expected);
  EXPECT_EQ(FileBesideThisModuleAnsi("oposdef.ini"), Utf16ToAnsi(expected));
  EXPECT_NE(expected.find(L"\\oposdef.ini"), std::wstring::npos);
}

TEST(ModulePathTest, InsideADllTheFileIsBesideTheDllNotTheProgram) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::wstring dll = ReplaceFileName(self, L"probe\\" RZ_MODULE_PROBE_DLL_W);
  HMODULE module = LoadLibraryW(dll.c_str());
  ASSERT_NE(module, nullptr) << "cannot load the probe DLL";
  using Probe = int (*)(wchar_t*, int);
  const auto probe = reinterpret_cast<Probe>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "ProbeFileBesideModule")));
  ASSERT_NE(probe, nullptr);
  wchar_t answer[1024];
  const int length = probe(answer, 1024);
  // The probe answers 0 when it has no path to give; that becomes an empty string and fails the
  // comparison.
  EXPECT_EQ(std::wstring(answer, length > 0 ? length : 0),
            ReplaceFileName(self, L"probe\\oposdef.ini"));
  FreeLibrary(module);
}

TEST(ModulePathTest, ReplaceFileNameKeepsDriveAndFolder) {
  EXPECT_EQ(ReplaceFileName(L"C:\\Program Files\\RZ\\RZPOSPrinterSO.dll", L"oposdef.ini"),
            L"C:\\Program Files\\RZ\\oposdef.ini");
  EXPECT_EQ(ReplaceFileName(L"bare.dll", L"oposdef.ini"), L"oposdef.ini");
}

}  // namespace
}  // namespace rz::win32
