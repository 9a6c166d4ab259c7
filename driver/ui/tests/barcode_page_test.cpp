// The Barcode page and its panels in one host process, driven through their controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>
#include <vector>

#include "barcode_definitions.h"
#include "driver_package.h"
#include "message_box_answers.h"
#include "page_help.h"
#include "sheet_host.h"
#include "sheets.h"
#include "ui_context.h"

namespace rz::ui::testing {
namespace {

// Drives the Barcode page of the document sheet inside the test process. A test opens a SheetHost
// on the package's printer, brings the page up, picks a list entry, edits controls, and reads the
// records that Apply leaves in the sheet's result. The settings of a kind sit in a child dialog
// that changes with the chosen entry, so the helpers work on two windows, the page and its current
// panel, and the panel is looked up again after a selection. Where message boxes matter, a
// MessageBoxAnswers object created before the sheet supplies the answers and records the texts.
constexpr wchar_t kDriver[] = L"RZ240 UI Barcode Test";
constexpr int kBarcodePage = 3;
// The bits add up to 0x204B0. With all five set the page lists seven definitions; with 0x10 alone
// it lists two.
constexpr uint32_t kBarcodeKinds = 0x10 | 0x20 | 0x80 | 0x400 | 0x20000;

class BarcodePageTest : public PackageSuite<kDriver> {
 protected:
  // A static member hides the base's one of the same name, so the base version has to be called
  // explicitly. The window classes are registered first, before any sheet can need them.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    PackageSuite::SetUpTestSuite();
  }
  void SetUp() override {
    PackageSuite::SetUp();
    // Written again before each test, so a test that narrows the capabilities does not change what
    // the next one sees. The base SetUp has to run first because this line uses the package. A
    // failed assertion here keeps the test body from running.
    ASSERT_TRUE(WriteCapabilities(*package, kBarcodeKinds, kBarcodeKinds));
  }
};

// The open sheet's Barcode page.
HWND BarcodePage(SheetHost& sheet) {
  // Page() gives the page now in front, so the selection has to come first.
  sheet.Select(kBarcodePage);
  return sheet.Page();
}

// #32770 is the system's window class for dialogs, and the search covers direct children only. The
// result is null when the page has no panel. Choosing another entry or kind can put a different
// panel in place, so a handle may be kept only while the entry stays the same.
HWND Panel(HWND page) { return FindWindowExW(page, nullptr, L"#32770", nullptr); }

std::vector<std::wstring> ListNames(HWND page) {
  std::vector<std::wstring> names;
  const LRESULT count = SendDlgItemMessageW(page, 72, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so a name has to fit in 63 characters and the terminator.
    wchar_t text[64] = {};
    SendDlgItemMessageW(page, 72, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    names.push_back(text);
  }
  return names;
}

// Selects the list entry with this name as a click does.
void ChooseDefinition(HWND page, const std::wstring& name) {
  // The start index -1 searches the whole list from its top, and the match ignores letter case.
  // When the name is missing, the assertion leaves this helper only and the calling test goes on.
  const LRESULT at = SendDlgItemMessageW(page, 72, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(name.c_str()));
  ASSERT_NE(at, LB_ERR) << name;
  SendDlgItemMessageW(page, 72, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  // LB_SETCURSEL moves the selection without notifying the parent. The page would keep its old
  // panel if LBN_SELCHANGE were not sent by hand.
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(72, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(page, 72)));
}

std::wstring SelectedName(HWND page) {
  const LRESULT at = SendDlgItemMessageW(page, 72, LB_GETCURSEL, 0, 0);
  wchar_t text[64] = {};
  // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected; the result is then an empty
  // string.
  if (at >= 0) SendDlgItemMessageW(page, 72, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// The pointer leads into dev itself and is valid only as long as that object lives. An unknown
// name gives null, and the tests dereference the result directly, so they ask only for names they
// expect to find.
const driver::BarcodeRecord* Definition(const driver::DriverDevMode& dev, const std::u16string& name) {
  for (const auto& r : dev.priv.BarcodeFonts) {
    if (RecordName(r) == name) return &r;
  }
  return nullptr;
}

std::wstring ControlTextOf(HWND window, int control) {
  wchar_t text[128] = {};
  GetDlgItemTextW(window, control, text, 128);
  return text;
}

// A control that does not exist gives a null handle and therefore reads as disabled.
bool Enabled(HWND window, int control) { return IsWindowEnabled(GetDlgItem(window, control)) != FALSE; }
// Visibility also depends on the parents: a control of a page that is not in front reads as
// hidden, so the page must be selected first.
bool Visible(HWND window, int control) { return IsWindowVisible(GetDlgItem(window, control)) != FALSE; }

TEST_F(BarcodePageTest, ListsUsableDefinitionsCheckedGroupFirstAndShowsEachKindsPanel) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  EXPECT_EQ(ListNames(page),
            (std::vector<std::wstring>{L"CODE39", L"GS1 DataBar", L"GS1 DataBar Expanded",
                                       L"Data Matrix", L"MaxiCode", L"PDF417", L"QR Code"}));
  EXPECT_EQ(SendDlgItemMessageW(page, 70, CB_GETCOUNT, 0, 0), 7);
  struct Case {
    const wchar_t* name;
    int kind, panelControl;
    bool readableText, symbolWidth;
  };
  // A row names the entry, the kind number expected in combo box 70, a control that marks the
  // right panel, and the visibility of two controls that matter only where that mark is 78.
  for (const Case& c : {Case{L"CODE39", 4, 78, true, false},
                        Case{L"GS1 DataBar Expanded", 18, 78, false, true},
                        Case{L"Data Matrix", 11, 148, false, false}, Case{L"MaxiCode", 19, 1407, false, false},
                        Case{L"PDF417", 10, 1085, false, false}, Case{L"QR Code", 0, 85, false, false}}) {
    ChooseDefinition(page, c.name);
    // Looked up inside the loop because each row can bring a new panel.
    HWND panel = Panel(page);
    ASSERT_TRUE(panel) << c.name;
    EXPECT_EQ(Chosen(page, 70), c.kind) << c.name;
    EXPECT_TRUE(GetDlgItem(panel, c.panelControl)) << c.name;
    EXPECT_TRUE(GetDlgItem(panel, 1402)) << "the common choice on every panel";
    // CODE39 and the DataBar entries share control 78, so its presence does not tell them apart.
    // Visibility does: CODE39 shows 1078 and hides 1404, GS1 DataBar Expanded the reverse.
    if (c.panelControl == 78) {
      EXPECT_EQ(Visible(panel, 1078), c.readableText) << c.name;
      EXPECT_EQ(Visible(panel, 1404), c.symbolWidth) << c.name;
    }
  }
  // Walking through the entries with their values untouched must raise no message.
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(BarcodePageTest, KindsWithoutTheirCapabilityAreLeftOut) {
  // Replaces what SetUp wrote, before the sheet opens: of the five kind bits only 0x10 stays set.
  // List and combo box have to shrink together, from seven entries to two.
  ASSERT_TRUE(WriteCapabilities(*package, kBarcodeKinds, 0x10));
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  EXPECT_EQ(ListNames(page), (std::vector<std::wstring>{L"CODE39", L"QR Code"}));
  EXPECT_EQ(SendDlgItemMessageW(page, 70, CB_GETCOUNT, 0, 0), 2);
}

TEST_F(BarcodePageTest, RefusedValuesShowTheirMessageAndKeepThePageOpen) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  struct Case {
    const wchar_t* definition;
    int control;
    const wchar_t *refused, *accepted;
    UINT message;
    int low, high;
  };
  // A row pairs a refused text with an accepted one for the same control, then gives the message
  // and the two limits printed in it. For QR Code, 13 lies just above 3 to 12 and 12 is the upper
  // limit itself. The second PDF417 row accepts 0 although its message names 3 to 90, and an empty
  // text is refused for CODE39.
  const Case cases[] = {
      {L"QR Code", 85, L"13", L"12", 48, 3, 12},
      {L"PDF417", 1085, L"31", L"30", 44, 0, 30},
      {L"PDF417", 1094, L"2", L"0", 45, 3, 90},
      {L"PDF417", 1098, L"9", L"8", 47, 2, 8},
      {L"Data Matrix", 148, L"145", L"144", 49, 0, 144},
      {L"Data Matrix", 153, L"17", L"16", 50, 3, 16},
      {L"CODE39", 78, L"1", L"6", 42, 2, 6},
      {L"CODE39", 79, L"", L"255", 43, 1, 255},
      {L"GS1 DataBar Expanded", 78, L"9", L"8", 1432, 1, 8},
      {L"GS1 DataBar Expanded", 1404, L"255", L"254", 1434, 2, 254},
  };
  for (const auto& c : cases) {
    // This change of entry succeeds only because the previous row ended by typing an accepted
    // value.
    ChooseDefinition(page, c.definition);
    HWND panel = Panel(page);
    Type(panel, c.control, c.refused);
    // Cleared after typing, so the count below covers only the attempt to leave the page.
    boxes.Clear();
    sheet.Select(0);
    EXPECT_EQ(sheet.Page(), page) << "leaving is refused: " << c.control;
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.control;
    // The expected text is built from the package's own resource with the limits filled in, such
    // as 3 and 12 for message 48, so the test holds no copy of the wording.
    EXPECT_EQ(boxes.Boxes()[0].text,
              win32::FillMarks(ResourceText(*package, c.message),
                               {std::to_wstring(c.low), std::to_wstring(c.high)}));
    EXPECT_EQ(GetFocus(), GetDlgItem(panel, c.control)) << c.control;
    // The refused value is still in the panel, so the list has to fall back to the entry being
    // edited. The panel handle stays usable for the next line for the same reason. Boxes raised
    // here are not counted, because they are cleared before the next check.
    ChooseDefinition(page, L"MaxiCode");
    EXPECT_EQ(SelectedName(page), c.definition) << "another entry waits for a valid value";
    Type(panel, c.control, c.accepted);
  }
  boxes.Clear();
  // One Apply covers the edits of all rows, so values typed for an entry must have survived the
  // later moves to other entries.
  ASSERT_TRUE(sheet.Apply());
  EXPECT_TRUE(boxes.Boxes().empty());
  const auto& result = sheet.Result();
  EXPECT_EQ(Param(*Definition(result, u"QR Code"), 104), 12);
  EXPECT_EQ(Param(*Definition(result, u"PDF417"), 102), 0);
  EXPECT_EQ(Param(*Definition(result, u"Data Matrix"), 102), 144);
  EXPECT_EQ(Param(*Definition(result, u"CODE39"), 102), 255);
  EXPECT_EQ(Param(*Definition(result, u"GS1 DataBar Expanded"), 110), 254);
}

TEST_F(BarcodePageTest, PanelChoicesLandInTheirParameters) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  ChooseDefinition(page, L"QR Code");
  // The panel is fetched anew for each action, which keeps the test independent of when the page
  // replaces it.
  Choose(Panel(page), 87, 3);
  Choose(Panel(page), 1402, 2);
  ChooseDefinition(page, L"PDF417");
  Click(Panel(page), 1101);
  Choose(Panel(page), 1100, 5);
  ChooseDefinition(page, L"Data Matrix");
  Click(Panel(page), 146);
  // Two numbers share one item value: 26 in the low 16 bits and 12 in the high 16 bits, together
  // 786458. The record keeps the same packed value, which is why it is read back with Param32.
  Choose(Panel(page), 151, 26 | (12 << 16));
  ChooseDefinition(page, L"CODE39");
  EXPECT_EQ(ControlTextOf(Panel(page), 1409), ControlTextOf(Panel(page), 79)) << "the height twice";
  EXPECT_FALSE(ControlTextOf(Panel(page), 79).empty());
  // Typing into 79 must update 1409 at once, without an Apply.
  Type(Panel(page), 79, L"120");
  EXPECT_EQ(ControlTextOf(Panel(page), 1409), L"120");
  EXPECT_FALSE(Enabled(Panel(page), 1079)) << "no text, no text font";
  Choose(Panel(page), 1078, 2);
  EXPECT_TRUE(Enabled(Panel(page), 1079));
  Choose(Panel(page), 1079, 1);
  ChooseDefinition(page, L"MaxiCode");
  HWND maxi = Panel(page);
  EXPECT_FALSE(Enabled(maxi, 1415)) << "mode 4 has no postal code";
  // Choice 1 enables the postal code field, so it has to be made before the field is typed into.
  Choose(maxi, 1407, 1);
  ASSERT_TRUE(Enabled(maxi, 1415));
  Type(maxi, 1415, L"AB12C");
  EXPECT_FALSE(sheet.Apply());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 1436));
  // The same five characters are refused under both choices, but with different messages: 1436 for
  // choice 1 and 1435 for choice 0. Nine digits then satisfy choice 0.
  Choose(maxi, 1407, 0);
  EXPECT_FALSE(sheet.Apply());
  EXPECT_EQ(boxes.Boxes().back().text, ResourceText(*package, 1435));
  Type(maxi, 1415, L"123456789");
  // Control numbers are reused between panels: 1409 repeats the height on the CODE39 panel and is
  // a separate input here.
  Type(maxi, 1409, L"840");
  ASSERT_TRUE(sheet.Apply());

  const auto& result = sheet.Result();
  const auto* qr = Definition(result, u"QR Code");
  EXPECT_EQ(Param(*qr, 100), 3);
  EXPECT_EQ(qr->commonChoice, 2);
  const auto* pdf = Definition(result, u"PDF417");
  // Only the lowest bit belongs to the button clicked above; the mask keeps the other bits out of
  // the comparison.
  EXPECT_EQ(Param(*pdf, 110) & 1, 1);
  EXPECT_EQ(Param(*pdf, 108), 5);
  const auto* matrix = Definition(result, u"Data Matrix");
  EXPECT_EQ(Param(*matrix, 100), 1);
  EXPECT_EQ(Param32(*matrix, 104), 26 | (12 << 16));
  const auto* code39 = Definition(result, u"CODE39");
  EXPECT_EQ(Param(*code39, 102), 120);
  EXPECT_EQ(Param(*code39, 106), 2);
  EXPECT_EQ(Param(*code39, 108), 1);
  const auto* maxiCode = Definition(result, u"MaxiCode");
  EXPECT_EQ(Param(*maxiCode, 100), 0);
  EXPECT_EQ(Param(*maxiCode, 102), 840);
  EXPECT_EQ(PostalCode(*maxiCode), "123456789");
}

TEST_F(BarcodePageTest, ModuleWidthOfOneAsksOncePerPage) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  ChooseDefinition(page, L"GS1 DataBar");
  Type(Panel(page), 78, L"1");
  // Cancel is queued for the first question only. It makes Apply fail and does not count as
  // consent, so the second Apply asks again.
  boxes.Queue(IDCANCEL);
  EXPECT_FALSE(sheet.Apply());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 1703));
  EXPECT_EQ(boxes.Boxes()[0].caption, ResourceText(*package, 38));
  EXPECT_TRUE(sheet.Apply()) << "OK accepts it";
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(Param(*Definition(sheet.Result(), u"GS1 DataBar"), 100), 1);
  ChooseDefinition(page, L"GS1 DataBar Expanded");
  Type(Panel(page), 78, L"1");
  // The width of 1 now belongs to a different definition, yet the count stays at two: the consent
  // holds for the page, not for one entry.
  EXPECT_TRUE(sheet.Apply());
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "asked once while the page is open";
}

TEST_F(BarcodePageTest, RegisterChecksTheNameAndDeleteAsksFirst) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, 67), GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(Enabled(page, 133));
  // Switch 68 starts add mode, which makes the name field writable and takes Delete away.
  Click(page, 68);
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(page, 67), GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(Enabled(page, 134)) << "no delete in add mode";
  Type(page, 67, L"qr code");
  EXPECT_FALSE(Enabled(page, 133)) << "a listed name in other letter case";
  // A leading blank, a trailing blank and an @ leave Register enabled and are refused only on the
  // click, with a message and the focus back in the name field. A duplicate name, by contrast,
  // disables the button while typing.
  for (const wchar_t* refused : {L" Shelf", L"Shelf ", L"Sh@lf"}) {
    Type(page, 67, refused);
    ASSERT_TRUE(Enabled(page, 133)) << refused;
    boxes.Clear();
    Click(page, 133);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << refused;
    EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 1480));
    EXPECT_EQ(GetFocus(), GetDlgItem(page, 67));
  }
  Type(page, 67, L"Shelf");
  // Kind 11 is the one the Data Matrix entry showed, so the panel with control 153 has to appear
  // before its value can be typed.
  Choose(page, 70, 11);
  ASSERT_TRUE(GetDlgItem(Panel(page), 153)) << "the kind's panel";
  Type(Panel(page), 153, L"9");
  boxes.Clear();
  Click(page, 133);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(ListNames(page).size(), 8u);
  EXPECT_EQ(SelectedName(page), L"Shelf");
  ASSERT_TRUE(sheet.Apply());
  // Seven definitions fill slots 0 to 6, so the registered one lands in slot 7.
  const auto& added = sheet.Result().priv.BarcodeFonts[7];
  EXPECT_EQ(RecordName(added), u"Shelf");
  EXPECT_EQ(added.kind, 11);
  EXPECT_EQ(Param(added, 108), 9);
  EXPECT_TRUE(sheet.Result().priv.PrivateFlags & 0x80) << "add mode kept";

  Click(page, 68);
  // Add mode was switched off just before, since Delete is unavailable while it is on.
  ChooseDefinition(page, L"Shelf");
  ASSERT_TRUE(Enabled(page, 134));
  boxes.Queue(IDNO);
  Click(page, 134);
  EXPECT_EQ(ListNames(page).size(), 8u);
  boxes.Queue(IDYES);
  Click(page, 134);
  // The boxes were last cleared before Register, so the two counted here are the question answered
  // No and the one answered Yes.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[1].text.find(L"Shelf"), std::wstring::npos);
  EXPECT_EQ(ListNames(page).size(), 7u);
  ASSERT_TRUE(sheet.Apply());
  const auto& cleared = sheet.Result().priv.BarcodeFonts[7];
  const driver::BarcodeRecord zero{};
  // Comparing the whole record byte by byte also catches remains of the name or the parameters in
  // the freed slot.
  EXPECT_EQ(std::memcmp(&cleared, &zero, sizeof zero), 0);
  EXPECT_FALSE(sheet.Result().priv.PrivateFlags & 0x80);
}

TEST_F(BarcodePageTest, WithoutDefinitionsLeavingThePageChecksNothing) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  // ListNames returns a copy, so the loop keeps its names while the list on the page shrinks. Each
  // deletion needs its own queued Yes.
  for (const auto& name : ListNames(page)) {
    ChooseDefinition(page, name);
    boxes.Queue(IDYES);
    Click(page, 134);
  }
  ASSERT_TRUE(ListNames(page).empty());
  EXPECT_EQ(IsDlgButtonChecked(page, 68), BST_CHECKED) << "the last delete starts add mode";
  Choose(page, 70, 11);
  // 17 is one above the range 3 to 16. With no definition in the list it belongs to none yet, so
  // changing the page must not be refused.
  Type(Panel(page), 153, L"17");
  boxes.Clear();
  sheet.Select(0);
  EXPECT_NE(sheet.Page(), page) << "the new definition's values wait for Register";
  EXPECT_TRUE(boxes.Boxes().empty());
  sheet.Select(kBarcodePage);
  // A new name enables Register, whose click then checks the panel. The message shows that the 17
  // survived leaving the page and coming back.
  Type(page, 67, L"Shelf");
  boxes.Clear();
  Click(page, 133);
  EXPECT_TRUE(ListNames(page).empty()) << "Register still checks the panel";
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, win32::FillMarks(ResourceText(*package, 50), {L"3", L"16"}));
}

TEST_F(BarcodePageTest, RegisterStopsAtThirtyDefinitions) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  Click(page, 68);
  // Seven definitions exist at the start, so i is the count expected after each registration, and
  // 23 are added to reach thirty. Add mode must still be on before each of them, the thirtieth
  // included.
  for (int i = 8; i <= 30; ++i) {
    ASSERT_EQ(IsDlgButtonChecked(page, 68), BST_CHECKED) << i;
    Type(page, 67, (L"Label " + std::to_wstring(i)).c_str());
    Click(page, 133);
    ASSERT_EQ(ListNames(page).size(), static_cast<size_t>(i));
  }
  EXPECT_EQ(IsDlgButtonChecked(page, 68), BST_UNCHECKED) << "add mode ends at thirty";
  // Switching add mode on again does not help: at thirty even an unused name leaves Register
  // disabled, without any message.
  Click(page, 68);
  Type(page, 67, L"Label 31");
  EXPECT_FALSE(Enabled(page, 133));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(BarcodePageTest, AFontServesOneDefinition) {
  harness::MessageBoxAnswers boxes;
  SheetHost sheet(*package, SheetHost::Kind::Document);
  HWND page = BarcodePage(sheet);
  // Index 0 is the printer font and index 1 the first TrueType font, so the test needs at least
  // two entries.
  ASSERT_GE(SendDlgItemMessageW(page, 75, CB_GETCOUNT, 0, 0), 2) << "TrueType fonts listed";
  EXPECT_EQ(ControlTextOf(page, 75), ResourceText(*package, 12)) << "the printer font first";
  ChooseDefinition(page, L"QR Code");
  ChooseIndex(page, 75, 1);
  const std::wstring font = ControlTextOf(page, 75);
  ChooseDefinition(page, L"PDF417");
  // The font already serves QR Code, so the choice is refused at once and the combo box goes back
  // to index 0.
  ChooseIndex(page, 75, 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, ResourceText(*package, 23));
  EXPECT_EQ(SendDlgItemMessageW(page, 75, CB_GETCURSEL, 0, 0), 0) << "the font returns";

  Click(page, 68);
  // In add mode the same choice raises no box yet; the second box comes only with Register.
  ChooseIndex(page, 75, 1);
  Type(page, 67, L"Second");
  Click(page, 133);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, ResourceText(*package, 1479));
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 75));
  Type(page, 67, font.c_str());
  EXPECT_FALSE(Enabled(page, 133)) << "the name of an installed font";

  ASSERT_TRUE(sheet.Apply());
  // The wide name is narrowed character by character, which matches only while the font's name is
  // plain ASCII.
  EXPECT_EQ(RecordFont(*Definition(sheet.Result(), u"QR Code")), std::string(font.begin(), font.end()));
}

TEST_F(BarcodePageTest, OutsideTheEditingModeOnlyTheListFontAndDefaultsAnswer) {
  // The mode leaves out DM_IN_PROMPT, the flag that asks for the user's input. The null argument
  // keeps the default sheet function.
  SheetHost sheet(*package, SheetHost::Kind::Document, nullptr, DM_IN_BUFFER | DM_OUT_BUFFER);
  HWND page = BarcodePage(sheet);
  for (int control : {72, 75, 11}) EXPECT_TRUE(Enabled(page, control)) << control;
  for (int control : {68, 67, 70, 133, 134}) EXPECT_FALSE(Enabled(page, control)) << control;
  EXPECT_FALSE(Enabled(Panel(page), 1402));
}

TEST_F(BarcodePageTest, PanelsGiveTheBarcodeTopicAndTheirPopups) {
  win32::SetPluginPath(package->PackageFile(L"VELDUI.DLL"));
  std::vector<win32::HelpCall> calls;
  // The callback writes into the local calls vector, so it must be removed before that vector goes
  // away. The inner block closes the sheet first, and only then are the callback and the path
  // reset.
  win32::SetHelpSeam([&](const win32::HelpCall& call) { calls.push_back(call); });
  {
    // The sheet runs the code linked into the test, because a loaded library would have its own
    // copy of the state set above.
    SheetHost sheet(*package, SheetHost::Kind::Document, [](PROPSHEETUI_INFO* info, LPARAM p) {
      return win32::DocumentPropertySheets(info, p);
    });
    HWND page = BarcodePage(sheet);
    ChooseDefinition(page, L"GS1 DataBar");
    AskHelp(Panel(page), 78, {3, 4});
    ChooseDefinition(page, L"MaxiCode");
    AskHelp(Panel(page), 1415, {3, 4});
    // Control 0 stands for no particular control, so the page's topic is opened instead of a
    // popup.
    AskHelp(Panel(page), 0, {3, 4});
  }
  win32::SetHelpSeam(nullptr);
  win32::SetPluginPath(L"");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].popupText, 100073u) << "module width of the DataBar family";
  EXPECT_EQ(calls[1].popupText, 100065u);
  const std::wstring topic = L"::/26barcodetab.htm";
  EXPECT_EQ(calls[2].file.substr(calls[2].file.size() - topic.size()), topic);
}

}  // namespace
}  // namespace rz::ui::testing
