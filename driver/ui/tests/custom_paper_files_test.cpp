// The custom paper list in its file and in the registry value, on a printer of the package.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <cstring>

#include "custom_paper_files.h"
#include "custom_paper_store.h"
#include "everyone_descriptor.h"
#include "driver_package.h"
#include "paper_lookup.h"
#include "paper_samples.h"

namespace rz::ui::testing {
namespace {

// Checks where the custom paper list is kept and how it moves between its two places, the file and
// the registry value, through the load and save functions of the win32 layer. The same driver name
// selects the package's printer, the file and the value. By default a list goes to the file, and
// older registry records are carried over at the first load; a replaceable test function can
// switch the file off, and the registry then holds the list. One separate test inspects the access
// descriptor in memory and needs no printer.
constexpr wchar_t kDriver[] = L"RZ240 UI Paper Test";

using samples::OlderRecords;
using samples::Paper;

class CustomPaperFilesTest : public PackageSuite<kDriver> {
 protected:
  void SetUp() override {
    PackageSuite::SetUp();
    // A value left by an earlier test would be taken for a stored list, so the driver's key is
    // removed first.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\") + kDriver).c_str());
  }
  // The replaced function is shared by the whole process; without this reset the following tests
  // would stay on the registry branch.
  void TearDown() override { win32::SetPaperFileTest(nullptr); }
};

TEST_F(CustomPaperFilesTest, NoFileAndNoValueGiveAnEmptyList) {
  // The list starts with an entry so that the test proves loading empties it, even when nothing is
  // found and the result is 0.
  driver::CustomPaperList list{Paper(705, u"Stale")};
  EXPECT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(CustomPaperFilesTest, SavedListLoadsBackFromTheFile) {
  ASSERT_EQ(win32::SaveCustomPapers(package->Printer(), kDriver,
                                    {Paper(700, u"A"), Paper(703, u"B")}), 1);
  driver::CustomPaperList list;
  ASSERT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, list), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].PaperId, 703);
  const auto bytes = win32::ReadPaperFile(kDriver);
  ASSERT_TRUE(bytes);
  // Two records of 108 bytes each, with nothing before or after them.
  EXPECT_EQ(bytes->size(), 216u);
  EXPECT_EQ(GetFileAttributesW((win32::PaperFilePath(kDriver) + L".new").c_str()),
            INVALID_FILE_ATTRIBUTES) << "no temporary file is left behind";
}

// Wine keeps no descriptor of its own for files: the descriptor handed to CreateFileW is
// checked instead.
TEST(EveryoneDescriptorTest, OneEntryGrantingEveryoneFullAccess) {
  win32::EveryoneDescriptor descriptor;
  ASSERT_TRUE(descriptor.Get());
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.Get(), &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_TRUE(dacl);
  ASSERT_EQ(dacl->AceCount, 1);
  EXPECT_EQ(dacl->AclRevision, ACL_REVISION);
  ACCESS_ALLOWED_ACE* ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  // GENERIC_ALL (0x10000000) together with all standard and specific rights (0x1FFFFF).
  EXPECT_EQ(ace->Mask, 0x101FFFFFu);
  LPWSTR sid = nullptr;
  // SidStart is the first part of the SID, stored inside the entry itself, so its address serves
  // as the SID pointer. The resulting string is allocated by the system and has to be released
  // with LocalFree.
  ASSERT_TRUE(ConvertSidToStringSidW(&ace->SidStart, &sid));
  EXPECT_STREQ(sid, L"S-1-1-0");
  LocalFree(sid);
}

TEST_F(CustomPaperFilesTest, OlderRegistryRecordsMigrateIntoTheFileOnFirstLoad) {
  ASSERT_TRUE(win32::WritePaperValue(kDriver, OlderRecords(3)));
  driver::CustomPaperList list;
  ASSERT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, list), 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].PaperWidth, 582);
  // The third migrated record ends up with a print width equal to its paper width, 582.
  EXPECT_EQ(list[2].PrintWidth, 582);
  const auto file = win32::ReadPaperFile(kDriver);
  ASSERT_TRUE(file);
  // The file holds the records in the 108-byte form, 324 bytes for three.
  EXPECT_EQ(file->size(), 3 * 108u);
}

TEST_F(CustomPaperFilesTest, RegistryBranchBeforeSixOne) {
  // Returning false turns the file branch off for load and save alike.
  win32::SetPaperFileTest([] { return false; });
  driver::CustomPaperList list;
  EXPECT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, list), 0);
  ASSERT_TRUE(win32::WritePaperValue(kDriver, OlderRecords(2)));
  ASSERT_EQ(win32::LoadCustomPapers(package->Printer(), kDriver, list), 1);
  ASSERT_EQ(list.size(), 2u);
  list.push_back(Paper(702, u"Third"));
  ASSERT_EQ(win32::SaveCustomPapers(package->Printer(), kDriver, list), 1);
  const auto value = win32::ReadPaperValue(kDriver);
  ASSERT_TRUE(value);
  // Saving rewrites the two older records together with the added one, so the value now has three
  // records of 108 bytes, and no file appears.
  EXPECT_EQ(value->size(), 3 * 108u);
  EXPECT_FALSE(win32::ReadPaperFile(kDriver));
}

}  // namespace
}  // namespace rz::ui::testing
