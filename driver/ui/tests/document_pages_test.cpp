// The document sheet's pages and dialogs in one host process, driven through their controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "custom_paper_files.h"
#include "driver_package.h"
#include "message_box_answers.h"
#include "paper_samples.h"
#include "rz240_fixture.h"
#include "sheet_host.h"

namespace rz::ui::testing {
namespace {

namespace fx = driver::fixtures;
constexpr wchar_t kDriver[] = L"RZ240 UI Document Test";
constexpr int kPaperPage = 0, kOperationPage = 2;

class DocumentPagesTest : public PackageSuite<kDriver> {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    PackageSuite::SetUpTestSuite();
  }
};

TEST_F(DocumentPagesTest, TypedNumbersAreHeldToTheirRanges) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  ASSERT_TRUE(sheet.Window());
  ASSERT_EQ(sheet.PageCount(), 4u);
  HWND paper = sheet.Page();
  Type(paper, 21, L"1");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(paper, 1025))) << "collate needs copies";
  Type(paper, 21, L"3");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(paper, 1025)));
  Type(paper, 21, L"0");
  sheet.Select(kOperationPage);
  HWND operation = sheet.Page();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(operation, 1601))) << "patterns need their capability";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(operation, 1052)));
  Choose(operation, 1040, 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(operation, 1042)));
  Type(operation, 1042, L"5");
  Type(operation, 1052, L"700");
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(sheet.Result().pub.dmCopies, 1);
  EXPECT_EQ(sheet.Result().priv.Drawer1_Timing, 1);
  EXPECT_EQ(sheet.Result().priv.Drawer1_PulseWidth, 20);
  EXPECT_EQ(sheet.Result().priv.Buzzer_PulseWidth, 500);

  sheet.Select(kPaperPage);
  Type(sheet.Page(), 21, L"1000");
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(sheet.Result().pub.dmCopies, 999);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DocumentPagesTest, PaperOfAnotherKindWhileAnOutputSizeIsSetAsksFirst) {
  ASSERT_TRUE(win32::SaveCustomPapers(package->Printer(), kDriver, {samples::Paper(700, u"Tag", 2)}));
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  ASSERT_EQ(Chosen(page, 16), fx::kPaper80);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 22)));
  Choose(page, 20, fx::kPaper58);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 22))) << "feed choice only at the paper's own size";

  boxes.Queue(IDCANCEL);
  Choose(page, 16, 700);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 12025));
  EXPECT_EQ(Chosen(page, 16), fx::kPaper80) << "Cancel brings the paper back";
  EXPECT_EQ(Chosen(page, 20), fx::kPaper58);

  Choose(page, 16, 700);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(Chosen(page, 16), 700);
  EXPECT_EQ(Chosen(page, 20), 0) << "OK prints at the paper's own size";
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(sheet.Result().pub.dmPaperSize, 700);
  EXPECT_EQ(sheet.Result().priv.PaperKind, 2);
  EXPECT_EQ(sheet.Result().priv.output_size, 0);
  EXPECT_EQ(sheet.Result().pub.dmPaperWidth, 720) << "the print width";
}

TEST_F(DocumentPagesTest, UserPaperFieldsSetTheUserPaper) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, 102), GWL_STYLE) & ES_READONLY);
  Choose(page, 16, fx::kPaperUser);
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(page, 102), GWL_STYLE) & ES_READONLY);
  Type(page, 102, L"10.0");  // below feature 3's smallest width
  EXPECT_FALSE(sheet.Apply());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 33));
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 102));

  Type(page, 102, L"70.0");
  Type(page, 103, L"150.0");
  Type(page, 114, L"2.0");
  Type(page, 116, L"3.5");
  EXPECT_TRUE(sheet.Apply());
  const auto& result = sheet.Result();
  EXPECT_EQ(result.pub.dmPaperSize, fx::kPaperUser);
  EXPECT_EQ(result.priv.UserPaperWidth, 700);
  EXPECT_EQ(result.priv.UserPaperLength, 1500);
  EXPECT_EQ(result.priv.UserPaperMarginLeft, 20);
  EXPECT_EQ(result.priv.UserPaperMarginRight, 35);
}

TEST_F(DocumentPagesTest, PaperCutDialogStoresAtOkOnly) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  boxes.Queue(IDCANCEL, [](HWND dialog) { Choose(dialog, 1312, 1); });
  Click(page, 1200);
  boxes.Queue(IDOK, [](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1314))) << "marks need a marked paper";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1342)));
    Choose(dialog, 1322, 1);
    Choose(dialog, 1342, 45);
  });
  Click(page, 1200);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_TRUE(sheet.Apply());
  const auto& p = sheet.Result().priv;
  EXPECT_EQ(p.PaperCut_StartDoc, 0) << "Cancel kept the start cut";
  EXPECT_EQ(p.PaperCut_EndPage, 1);
  EXPECT_EQ(p.CutMethod, 45);
}

TEST_F(DocumentPagesTest, VersionDialogShowsTheDriverVersionAndName) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  std::wstring version, name;
  boxes.Queue(IDOK, [&](HWND dialog) {
    wchar_t text[128] = {};
    GetDlgItemTextW(dialog, 12, text, 128);
    version = text;
    GetDlgItemTextW(dialog, 14, text, 128);
    name = text;
  });
  Click(sheet.Page(), 28);
  EXPECT_EQ(version, L"Printer Driver Version 2.50");
  EXPECT_EQ(name, kDriver);
}

}  // namespace
}  // namespace rz::ui::testing
