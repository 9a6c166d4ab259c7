// The document sheet's pages and dialogs in one host process, driven through their controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "custom_paper_files.h"
#include "driver_package.h"
#include "dialog_answers.h"
#include "message_box_answers.h"
#include "paper_samples.h"
#include "rz240_fixture.h"
#include "sheet_host.h"

namespace rz::ui::testing {
namespace {

namespace fx = driver::fixtures;
// Checks the document sheet from control to stored setting: a test works the paper and operation
// pages, applies, and compares the public and private parts of the resulting device mode. Message
// boxes and modal dialogs are answered by helper objects whose answers must be queued before the
// action that opens them. For the preview the page is asked to draw into a bitmap in memory, which
// is then compared with the pictures of the resource library. Custom papers are saved before the
// sheet opens, so that they can be chosen in it.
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
  // The 0 is left in the field while the page changes; Apply must give one copy for it.
  Type(paper, 21, L"0");
  sheet.Select(kOperationPage);
  HWND operation = sheet.Page();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(operation, 1601))) << "patterns need their capability";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(operation, 1052)));
  // Choice 1 enables the pulse width field 1042, which is typed into next.
  Choose(operation, 1040, 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(operation, 1042)));
  Type(operation, 1042, L"5");
  Type(operation, 1052, L"700");
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(sheet.Result().pub.dmCopies, 1);
  EXPECT_EQ(sheet.Result().priv.Drawer1_Timing, 1);
  // Values outside the range are moved to its nearer end: 5 becomes 20 here, 700 becomes 500 for
  // the buzzer, and 1000 copies become 999 further down. None of these corrections raises a
  // message.
  EXPECT_EQ(sheet.Result().priv.Drawer1_PulseWidth, 20);
  EXPECT_EQ(sheet.Result().priv.Buzzer_PulseWidth, 500);

  sheet.Select(kPaperPage);
  Type(sheet.Page(), 21, L"1000");
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(sheet.Result().pub.dmCopies, 999);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DocumentPagesTest, PaperOfAnotherKindWhileAnOutputSizeIsSetAsksFirst) {
  // The 2 is the paper's kind, read back as PaperKind at the end. It has to differ from the kind
  // of the paper chosen at the start, or no question would come.
  ASSERT_TRUE(win32::SaveCustomPapers(package->Printer(), kDriver, {samples::Paper(700, u"Tag", 2)}));
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  ASSERT_EQ(Chosen(page, 16), fx::kPaper80);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 22)));
  Choose(page, 20, fx::kPaper58);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 22))) << "feed choice only at the paper's own size";

  // Queued before the choice because the box opens while the choice is being handled.
  boxes.Queue(IDCANCEL);
  Choose(page, 16, 700);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 12025));
  EXPECT_EQ(Chosen(page, 16), fx::kPaper80) << "Cancel brings the paper back";
  EXPECT_EQ(Chosen(page, 20), fx::kPaper58);

  // No answer is queued this time, and the box is taken as confirmed with OK. The paper changes
  // and the output size goes back to 0.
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

  // The fields show millimetres and the settings hold tenths: 70.0 becomes 700, 150.0 becomes 1500
  // and 3.5 becomes 35.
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
  harness::DialogAnswers dialogs;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  // The dialog is modal, so Click returns only after it has closed. The function queued here works
  // on its controls while it is open, and the given button then ends it.
  dialogs.Queue(IDCANCEL, [](HWND dialog) { Choose(dialog, 1312, 1); });
  Click(page, 1200);
  dialogs.Queue(IDOK, [](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1314))) << "marks need a marked paper";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1342)));
    Choose(dialog, 1322, 1);
    Choose(dialog, 1342, 45);
  });
  Click(page, 1200);
  ASSERT_EQ(dialogs.Dialogs().size(), 2u);
  EXPECT_TRUE(sheet.Apply());
  const auto& p = sheet.Result().priv;
  // The second dialog never touches 1312, so a 1 here could only come from the cancelled one.
  EXPECT_EQ(p.PaperCut_StartDoc, 0) << "Cancel kept the start cut";
  EXPECT_EQ(p.PaperCut_EndPage, 1);
  EXPECT_EQ(p.CutMethod, 45);
}

// The preview control as the page draws it, into a 32-bit bitmap of the control's size.
std::vector<uint32_t> DrawnPreview(HWND page, SIZE& size) {
  HWND control = GetDlgItem(page, 1351);
  RECT area{};
  GetClientRect(control, &area);
  size = {area.right, area.bottom};
  BITMAPINFO info{};
  // A negative height stores the rows from top to bottom, so pixel x, y is found at y * width + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, target);
  DRAWITEMSTRUCT item{ODT_STATIC, 1351, 0, ODA_DRAWENTIRE, 0, control, memory, area, 0};
  // Windows sends this message to the parent of an owner-drawn control, so the page and not the
  // control receives it.
  SendMessageW(page, WM_DRAWITEM, 1351, reinterpret_cast<LPARAM>(&item));
  // GDI may hold drawing calls back in a batch; they have to be finished before the bitmap's
  // memory is read directly.
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  // The pixels are copied out because the memory belongs to the bitmap and goes away with it.
  std::vector<uint32_t> out(pixels, pixels + size.cx * size.cy);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
  // back first.
  SelectObject(memory, old);
  DeleteObject(target);
  DeleteDC(memory);
  return out;
}

// True when the picture `bitmap` of the resource library sits centred in `drawn`, away from
// the texts drawn at its top and bottom.
bool ShowsPicture(const DriverPackage& package, const std::vector<uint32_t>& drawn, SIZE size,
                  int bitmap) {
  HMODULE resources = LoadLibraryExW(package.PackageFile(L"VELDURES.DLL").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
  // LR_CREATEDIBSECTION keeps the colours of the resource instead of matching them to the display.
  // The bitmap is independent of the library, which can therefore be released right after loading.
  auto* picture = static_cast<HBITMAP>(LoadImageW(resources, MAKEINTRESOURCEW(bitmap), IMAGE_BITMAP,
                                                  0, 0, LR_CREATEDIBSECTION));
  FreeLibrary(resources);
  // A picture that cannot be loaded counts as not shown, so a wrong number fails the test.
  if (!picture) return false;
  BITMAP shape{};
  GetObjectW(picture, sizeof shape, &shape);
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), shape.bmWidth, -shape.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> expected(static_cast<size_t>(shape.bmWidth * shape.bmHeight));
  // GetDIBits needs a bitmap that is not selected into any device context, so the picture is
  // passed as it is. The layout matches DrawnPreview: 32 bits, top row first.
  GetDIBits(memory, picture, 0, static_cast<UINT>(shape.bmHeight), expected.data(), &info, DIB_RGB_COLORS);
  DeleteDC(memory);
  DeleteObject(picture);
  // Half of the spare space goes on each side: in a control 40 pixels wider than the picture it
  // starts at column 20. The picture has to fit into the control, because the indices below are
  // not checked.
  const int left = (size.cx - shape.bmWidth) / 2, top = (size.cy - shape.bmHeight) / 2;
  // The first and last 20 rows are left out, since the page writes its texts there.
  for (int y = 20; y < shape.bmHeight - 20; ++y) {
    for (int x = 0; x < shape.bmWidth; ++x) {
      // The top byte of a 32-bit BI_RGB pixel carries no colour, so only the lower 24 bits are
      // compared.
      const uint32_t want = expected[static_cast<size_t>(y * shape.bmWidth + x)] & 0xFFFFFF;
      const uint32_t got = drawn[static_cast<size_t>((top + y) * size.cx + left + x)] & 0xFFFFFF;
      if (want != got) return false;
    }
  }
  return true;
}

TEST_F(DocumentPagesTest, PreviewShowsThePictureOfOrientationTurnAndFeed) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = sheet.Page();
  struct Case {
    int orientation;
    bool upsideDown;
    int feed, bitmap;
  };
  // A row gives the orientation button, the turned state, the feed choice and the number of the
  // picture expected for them.
  const Case cases[] = {{18, false, 1, 9}, {18, false, 0, 15}, {19, true, 0, 155},
                        {19, false, 1, 108}, {18, true, 1, 113}};
  for (const auto& c : cases) {
    Click(page, c.orientation);
    // The check box keeps its state from the row before, so it is clicked only when that state
    // differs from the wanted one.
    if ((IsDlgButtonChecked(page, 1107) == BST_CHECKED) != c.upsideDown) Click(page, 1107);
    Choose(page, 22, c.feed);
    SIZE size{};
    const auto drawn = DrawnPreview(page, size);
    EXPECT_TRUE(ShowsPicture(*package, drawn, size, c.bitmap)) << c.bitmap;
    // A second picture must not match, which shows that the comparison can tell pictures apart. It
    // is 15, or 9 when 15 is the expected one.
    EXPECT_FALSE(ShowsPicture(*package, drawn, size, c.bitmap == 15 ? 9 : 15)) << c.bitmap;
  }
  Choose(page, 20, fx::kPaper58);
  SIZE size{};
  EXPECT_TRUE(ShowsPicture(*package, DrawnPreview(page, size), size, 114))
      << "an output size wins over the feed";
}

TEST_F(DocumentPagesTest, VersionDialogShowsTheDriverVersionAndName) {
  harness::DialogAnswers dialogs;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  std::wstring version, name;
  // The texts are copied out while the dialog is open, because its controls are gone once Click
  // returns.
  dialogs.Queue(IDOK, [&](HWND dialog) {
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
