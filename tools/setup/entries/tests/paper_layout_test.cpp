/*
 * Pins the paper layout from the edit texts to the bytes sent. Lengths are held as whole tenths of
 * a millimetre; they are corrected, checked for acceptance, turned into dots and columns, and
 * finally written as entry values or as a setting sequence. The expected numbers depend on each
 * other through the 8 dots per millimetre.
 */
#include "paper_layout.h"

#include <gtest/gtest.h>

#include "numeric_text.h"

namespace rz::setup {
namespace {

TEST(PaperLayout, EditTexts) {
  EXPECT_EQ(ReadTenths("80.0"), 800);
  EXPECT_EQ(ReadTenths("80"), 800);
  // Digits after the first decimal are cut off, not rounded.
  EXPECT_EQ(ReadTenths("2.55"), 25);
  EXPECT_EQ(ReadTenths(""), 0);
  EXPECT_EQ(FormatTenths(254), "25.4");
  EXPECT_EQ(FormatTenths(30), "3.0");
  // The first point stays and later ones go, together with the letters.
  EXPECT_EQ(FilterLayoutText("a8.0.5x"), "8.05");
}

TEST(PaperLayout, CorrectionOfEachEdit) {
  struct Case {
    LayoutValues read, shown;
  };
  // The cases show a smallest width of 254, a left margin of at least 10 and a right one of at
  // least 20; widths between the allowed values move up, as 820 does to 830.
  const Case cases[] = {
      {{750, 30, 30}, {800, 30, 30}},
      {{820, 30, 30}, {830, 30, 30}},
      {{200, 30, 30}, {254, 30, 30}},
      {{800, 400, 400}, {920, 280, 280}},  // printable 0
      {{800, 5, 5}, {800, 10, 20}},
      {{830, 10, 20}, {830, 10, 20}},
      {{830, 10, 10}, {830, 10, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CorrectLayout(c.read), c.shown) << c.read.width << " " << c.read.left << " " << c.read.right;
  }
}

TEST(PaperLayout, SpinSteps) {
  EXPECT_EQ(SpinStep(LayoutEdit::kWidth, 700, 1), 800);
  EXPECT_EQ(SpinStep(LayoutEdit::kWidth, 800, -1), 700);
  // The top step is only 30 wide, so going up ends at 830 and going down returns to 800, not 730.
  EXPECT_EQ(SpinStep(LayoutEdit::kWidth, 800, 1), 830);
  EXPECT_EQ(SpinStep(LayoutEdit::kWidth, 830, -1), 800);
  EXPECT_EQ(SpinStep(LayoutEdit::kWidth, 254, -1), 254);
  EXPECT_EQ(SpinStep(LayoutEdit::kLeft, 10, -1), 10);
  EXPECT_EQ(SpinStep(LayoutEdit::kRight, 700, 1), 700);
}

TEST(PaperLayout, OkRefusesWhatTheCorrectionCannotMend) {
  EXPECT_TRUE(LayoutAcceptable({800, 30, 30}));
  // The correction itself widens the paper to 920, past the largest width, so its result still has
  // to be checked.
  EXPECT_FALSE(LayoutAcceptable(CorrectLayout({800, 400, 400})));  // width 92.0
  EXPECT_FALSE(LayoutAcceptable({750, 30, 30}));
  EXPECT_FALSE(LayoutAcceptable({260, -60, 130}));
}

TEST(PaperLayout, EntryShownAndColumnsComputed) {
  CDeviceEntry entry;
  entry[kPaperWidth] = "640";
  entry[kRecLineWidth] = "592";
  entry[kLeftMargin] = "";
  // 640 dots are 80.0 mm and 592 dots 74.0 mm. The empty left margin becomes 30, which leaves 800
  // - 740 - 30 = 30 for the right one.
  EXPECT_EQ(LayoutOfEntry(entry), (LayoutValues{800, 30, 30}));
  const LayoutColumns c = ComputeLayoutColumns({800, 30, 30}, true, 1);
  EXPECT_EQ(c.paperWidthDots, 640);
  EXPECT_EQ(c.recLineWidthDots, 592);
  // 592 dots hold 49, 59 and 74 characters at 12, 10 and 8 dots each, rounded down.
  EXPECT_EQ(c.texts[0], "74mm 49column (Font A)");
  EXPECT_EQ(c.texts[2], "74mm 74column (Font C)");
  EXPECT_EQ(c.recLineChars, "59");
  EXPECT_EQ(c.recLineCharsList, "49,59,74");
  EXPECT_EQ(LayoutEntryValues(c, "49"),
            (std::vector<ValueWrite>{{"RecLineChars", "59"}, {"RecLineCharsList", "49,59,74"},
                                     {"RecLineWidth", "592"}, {"PaperType", "49"}, {"PaperWidth", "640"},
                                     {"LeftMargin", "30"}}));
  // Without Font C the index 2 points at no font, so the line falls back to Font A's 49
  // characters.
  const LayoutColumns two = ComputeLayoutColumns({800, 30, 30}, false, 2);
  EXPECT_EQ(two.recLineCharsList, "49,59");
  EXPECT_EQ(two.recLineChars, "49");
  EXPECT_TRUE(two.texts[2].empty());
}

TEST(PaperLayout, LayoutTextAndSequences) {
  EXPECT_EQ(LayoutText("48", {800, 30, 30}, 592), "48;;;;;;30;740;30;30;;;800;800;;;;");
  EXPECT_EQ(LayoutText("64", {800, 30, 30}, 592), "64;;;;;;30;740;20;10;;;800;760;;;;");
  // The value is not plain rounding: 254 goes up to 26, while 710 and 750 both go down to 70.
  const std::pair<int, int> widths[] = {{580, 58}, {830, 83}, {254, 26}, {800, 80}, {750, 70}, {710, 70}};
  for (const auto& [tenths, value] : widths) EXPECT_EQ(LayoutWidthValue({tenths, 30, 30}), value) << tenths;

  const auto type = LayoutTypeSequence("49");
  EXPECT_EQ(type.size(), 34u);
  // The layout text starts at byte 14, so 20 of the 34 bytes are text.
  EXPECT_EQ(std::string(type.begin() + 14, type.end()), ";;;;;;;;;;;;;;;;;49;");
  const usersetting::Bytes measure = LayoutMeasureSequence({580, 30, 30});
  EXPECT_EQ(measure, (usersetting::Bytes{0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x75, 58, 0x00, 0x1D, 0x28, 0x41, 0x02,
                                         0x00, 0x30, 0x40, 0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 'O', 'U', 'T'}));
  const auto full = LayoutFullSequence("48", {800, 30, 30}, 592);
  // This length byte counts the function byte and the 34 characters of the layout text.
  EXPECT_EQ(full[11], 1 + 34);
}

TEST(NumericText, DotsAndNumbers) {
  EXPECT_EQ(DotsToMillimetres(576), 72);
  EXPECT_EQ(DotsToMillimetres(384), 48);
  EXPECT_EQ(LeadingNumber("123abc", 1000), 123);
  // A number too large is capped at the given limit instead of overflowing.
  EXPECT_EQ(LeadingNumber("99999999999", 5000), 5000);
}

}  // namespace
}  // namespace rz::setup
