/*
 * Checks how a source DEVMODE is merged into the current one and how the derived geometry follows.
 * The parameterised cases start from two equal DEVMODEs with the source's dmFields cleared, so a
 * case turns on just the bits it is about. Separate tests cover sources with a foreign or missing
 * private part, sources that must be refused, and UpdateDerivedSettings called directly with
 * extreme values. MergeDevMode writes its result into current, which is what the checks read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "devmode_convert.h"
#include "derived_settings.h"
#include "devmode_merge.h"
#include "paper_lookup.h"
#include "settings_test_base.h"

namespace rz::driver {
namespace {

// The record is zeroed first, so fields not set here, such as the top and bottom margins, are 0.
// PrintWidth is 40 smaller than PaperWidth, which lets a test tell which of the two the geometry
// took: 700 gives 660.
CustomPaper MakeCustom(uint16_t id, const char16_t* name, int32_t width, int32_t length,
                       int16_t kind) {
  CustomPaper c;
  std::memset(&c, 0, sizeof c);
  SetFieldText(c.Name, 32, name);
  c.PaperWidth = width;
  c.PaperLength = length;
  c.MarginLeft = c.MarginRight = 10;
  c.PaperId = id;
  c.PaperKind = kind;
  c.PrintWidth = static_cast<int16_t>(width - 40);
  c.LayoutLength = 500;
  c.LayoutOffset = -12;
  return c;
}

struct MergeCase {
  const char* name;
  std::function<void(DriverDevMode& source, DriverDevMode& current)> prepare;
  std::function<void(const DriverDevMode& merged)> check;
};

class Merge : public SettingsTest, public ::testing::WithParamInterface<MergeCase> {
 protected:
  CustomPaperList customs{MakeCustom(700, u"Custom 70", 700, 1500, 3)};
};

TEST_P(Merge, SourceSettingsTaken) {
  DriverDevMode current = Defaults(customs);
  // source is copied before prepare runs, so a change that prepare makes to current is not seen in
  // source unless the case makes it there too. Clearing dmFields then marks no public field as
  // chosen.
  DriverDevMode source = current;
  source.pub.dmFields = 0;
  GetParam().prepare(source, current);
  ASSERT_TRUE(MergeDevMode(current, BytesOf(source), *data, customs));
  GetParam().check(current);
}

using namespace fields;

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(
        MergeCase{"DriverPrivatePartReplacesCurrent",
                  [](auto& s, auto&) { s.priv.Logo_Top = 3; },
                  [](auto& m) { EXPECT_EQ(+m.priv.Logo_Top, 3); }},
        MergeCase{"PaperBySize",
                  [](auto& s, auto&) {
                    // Only width and length are marked. 580 x 2970 matches paper 642, and the
                    // merge then sets all three paper bits (0xE) and fills in the matching form
                    // name.
                    s.pub.dmFields = kPaperWidth | kPaperLength;
                    s.pub.dmPaperWidth = 580;
                    s.pub.dmPaperLength = 2970;
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmPaperSize, 642);
                    EXPECT_EQ(m.pub.dmFields & 0xE, 0xEu);
                    EXPECT_EQ(FieldText(m.pub.dmFormName, 32), u"58 x 297 mm");
                  }},
        MergeCase{"PaperByIdTakesItsName",
                  [](auto& s, auto&) {
                    s.pub.dmFields = kPaperSize;
                    s.pub.dmPaperSize = 700;
                    // This name belongs to another paper and its bit is not set, so the id decides
                    // and the name is replaced.
                    SetFieldText(s.pub.dmFormName, 32, u"58 x 297 mm");
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmPaperSize, 700);
                    EXPECT_EQ(FieldText(m.pub.dmFormName, 32), u"Custom 70");
                    EXPECT_EQ(+m.priv.PaperKind, 3);
                  }},
        MergeCase{"FormNameAloneTakesItsId",
                  [](auto& s, auto&) {
                    s.pub.dmFields = kFormName;
                    s.pub.dmPaperSize = 641;
                    SetFieldText(s.pub.dmFormName, 32, u"58 x 297 mm");
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmPaperSize, 642);
                  }},
        MergeCase{"UnknownSizeFallsBackToPaperSize",
                  [](auto& s, auto&) {
                    s.pub.dmFields = kPaperWidth | kPaperLength | kPaperSize;
                    // No paper measures 123 x 456, so the search by size fails and the marked id
                    // is tried next.
                    s.pub.dmPaperWidth = 123;
                    s.pub.dmPaperLength = 456;
                    s.pub.dmPaperSize = 642;
                  },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmPaperSize, 642); }},
        MergeCase{"UnknownIdFallsBackToFormName",
                  [](auto& s, auto&) {
                    s.pub.dmFields = kPaperSize | kFormName;
                    s.pub.dmPaperSize = 999;
                    SetFieldText(s.pub.dmFormName, 32, u"Custom 70");
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmPaperSize, 700);
                    // A paper found by name keeps the form name bit, while the size, length and
                    // width bits (0xE) are cleared.
                    EXPECT_EQ(m.pub.dmFields & (kFormName | 0xE), kFormName);
                    EXPECT_EQ(+m.priv.PaperKind, 3) << "kind of the custom paper";
                    EXPECT_EQ(+m.priv.Geometry.size[0], 660) << "custom width is PrintWidth";
                    EXPECT_EQ(+m.priv.Geometry.layoutWords[1], 500);
                  }},
        MergeCase{"IgnoreFormNameSkipsTheName",
                  [](auto& s, auto& c) {
                    // The source's private part replaces the current one, so the flag is set on
                    // both sides and the case holds whichever of them the merge reads.
                    c.priv.OptionFlags |= options::kIgnoreFormName;
                    s.priv.OptionFlags |= options::kIgnoreFormName;
                    s.pub.dmFields = kPaperSize | kFormName;
                    // Neither the unknown id nor the barred name gives a paper, so the current 641
                    // stays.
                    s.pub.dmPaperSize = 999;
                    SetFieldText(s.pub.dmFormName, 32, u"58 x 297 mm");
                  },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmPaperSize, 641); }},
        MergeCase{"ScaleOutOfRangeBecomes100",
                  [](auto& s, auto&) { s.pub.dmFields = kScale; s.pub.dmScale = 5; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmScale, 100); }},
        MergeCase{"ScaleInRangeTaken",
                  [](auto& s, auto&) { s.pub.dmFields = kScale; s.pub.dmScale = 200; },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmScale, 200);
                    // 740 printable * 200 / 100 = 1480.
                    EXPECT_EQ(+m.priv.Geometry.scaledPrintable[0], 1480);
                  }},
        MergeCase{"NoScaleBitResetsScale",
                  [](auto& s, auto& c) { c.pub.dmScale = 50; s.pub.dmScale = 50; },
                  [](auto& m) {
                    // Both sides held 50, yet without the bit neither counts and the scale returns
                    // to 100.
                    EXPECT_EQ(+m.pub.dmScale, 100);
                    EXPECT_EQ(m.pub.dmFields & kScale, 0u);
                  }},
        MergeCase{"CopiesZeroBecomesOne",
                  [](auto& s, auto&) { s.pub.dmFields = kCopies; s.pub.dmCopies = 0; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmCopies, 1); }},
        MergeCase{"CopiesClampedTo999",
                  [](auto& s, auto&) { s.pub.dmFields = kCopies; s.pub.dmCopies = 5000; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmCopies, 999); }},
        MergeCase{"BadOrientationBecomesPortrait",
                  [](auto& s, auto& c) {
                    // Starting from landscape shows that the bad value 3 resets the orientation
                    // instead of leaving the old one.
                    c.pub.dmOrientation = 2;
                    s.pub.dmFields = kOrientation;
                    s.pub.dmOrientation = 3;
                  },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmOrientation, 1); }},
        MergeCase{"LandscapeSwapsGeometry",
                  [](auto& s, auto&) { s.pub.dmFields = kOrientation; s.pub.dmOrientation = 2; },
                  [](auto& m) {
                    EXPECT_EQ(+m.priv.Geometry.size[0], 2970);
                    EXPECT_EQ(+m.priv.Geometry.size[1], 800);
                    EXPECT_EQ(+m.priv.Geometry.rotation, 270);
                    // After the turn this margin is what remains across the paper: 640 dots of
                    // width, less 592 printable, less the 24 on the other side, gives 24.
                    EXPECT_EQ(+m.priv.Geometry.marginDots[1], 640 - 592 - 24);
                  }},
        MergeCase{"TwoColourByColourAndBits",
                  [](auto& s, auto&) {
                    s.pub.dmFields = kColor;
                    s.pub.dmColor = 2;
                    s.pub.dmBitsPerPel = 24;
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmBitsPerPel, 24u);
                    EXPECT_EQ(+m.priv.Geometry.bitsPerPel, 24);
                  }},
        MergeCase{"TwoColourByBitsAlone",
                  [](auto& s, auto&) { s.pub.dmFields = kBitsPerPel; s.pub.dmBitsPerPel = 24; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmColor, 2); }},
        MergeCase{"CollateTwoIgnored",
                  [](auto& s, auto&) { s.pub.dmFields = kCollate; s.pub.dmCollate = 2; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmCollate, 0); }},
        MergeCase{"CollateOneTaken",
                  [](auto& s, auto&) { s.pub.dmFields = kCollate; s.pub.dmCollate = 1; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmCollate, 1); }},
        MergeCase{"UnknownDitherIgnored",
                  [](auto& s, auto&) { s.pub.dmFields = kDitherType; s.pub.dmDitherType = 5; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmDitherType, 260u); }},
        MergeCase{"KnownDitherTaken",
                  [](auto& s, auto&) { s.pub.dmFields = kDitherType; s.pub.dmDitherType = 258; },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmDitherType, 258u); }},
        MergeCase{"UnknownSourceKeepsValueButSetsBit",
                  [](auto& s, auto& c) {
                    // Clearing the bit in current proves that the merge sets it, even though
                    // source 99 is unknown and the value stays 15.
                    c.pub.dmFields &= ~kDefaultSource;
                    s.pub.dmFields = kDefaultSource;
                    s.pub.dmDefaultSource = 99;
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmDefaultSource, 15);
                    EXPECT_NE(m.pub.dmFields & kDefaultSource, 0u);
                  }},
        MergeCase{"UserPaperWidthOutsideRangeKeptOut",
                  [](auto& s, auto&) {
                    // With user paper 256 chosen, the source's width and length are read although
                    // their own bits are not set. Width 300 lies below the lowest allowed 400, so
                    // the old 800 stays, while length 1000 is taken into both the public field and
                    // the private one.
                    s.pub.dmFields = kPaperSize;
                    s.pub.dmPaperSize = 256;
                    s.pub.dmPaperWidth = 300;
                    s.pub.dmPaperLength = 1000;
                  },
                  [](auto& m) {
                    EXPECT_EQ(+m.pub.dmPaperSize, 256);
                    EXPECT_EQ(+m.pub.dmPaperWidth, 800);
                    EXPECT_EQ(+m.priv.UserPaperWidth, 800);
                    EXPECT_EQ(+m.pub.dmPaperLength, 1000);
                    EXPECT_EQ(+m.priv.UserPaperLength, 1000);
                  }},
        MergeCase{"UserPaperNotChosenTakesStoredSize",
                  [](auto& s, auto& c) {
                    // The source marks no paper, so user paper 256 stays chosen and its public
                    // width is refilled from the stored 600. The private value is set on both
                    // sides, since the source's private part is the one that survives the merge.
                    c.pub.dmPaperSize = 256;
                    c.priv.UserPaperWidth = 600;
                    s.priv.UserPaperWidth = 600;
                  },
                  [](auto& m) { EXPECT_EQ(+m.pub.dmPaperWidth, 600); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A DEVMODE of another driver: public part and a private part of its own.
std::vector<uint8_t> ForeignDevMode(const DriverDevMode& base, uint16_t publicSize,
                                    uint16_t extra) {
  // The 0x5A fill leaves a private part without the driver's mark. publicSize must not exceed the
  // size of base, from which that many bytes are copied. The header is then written again so that
  // its size fields match the new buffer, while dmFields and what follows stay as copied.
  std::vector<uint8_t> bytes(publicSize + extra, 0x5A);
  std::memcpy(bytes.data(), &base, publicSize);
  PublicDevMode header = base.pub;
  header.dmSize = publicSize;
  header.dmDriverExtra = extra;
  std::memcpy(bytes.data(), &header, offsetof(PublicDevMode, dmFields));
  return bytes;
}

TEST_F(SettingsTest, ForeignPrivatePartKeepsCurrentAndGivesPublicFields) {
  DriverDevMode current = Defaults();
  current.priv.Logo_Top = 2;
  DriverDevMode source = current;
  source.pub.dmFields = fields::kCopies;
  source.pub.dmCopies = 4;
  // The public copies count is taken from this source, but its 100 private bytes are not, so the
  // mark and Logo_Top keep their current values.
  const auto foreign = ForeignDevMode(source, 220, 100);
  ASSERT_TRUE(MergeDevMode(current, foreign, *data, {}));
  EXPECT_EQ(+current.pub.dmCopies, 4);
  EXPECT_EQ(+current.priv.Signature, kPrivateMark);
  EXPECT_EQ(+current.priv.Logo_Top, 2);
}

TEST_F(SettingsTest, OldPublicSizesMerge) {
  DriverDevMode current = Defaults();
  DriverDevMode source = current;
  source.pub.dmFields = fields::kCopies;
  source.pub.dmCopies = 3;
  EXPECT_TRUE(MergeDevMode(current, ForeignDevMode(source, 188, 0), *data, {}));
  EXPECT_EQ(+current.pub.dmCopies, 3);
}

TEST_F(SettingsTest, UnknownOrOverlongSourceIsRefusedAndChangesNothing) {
  const DriverDevMode before = Defaults();
  DriverDevMode current = before;
  DriverDevMode source = before;
  source.pub.dmFields = fields::kCopies;
  source.pub.dmCopies = 9;
  auto unknown = ForeignDevMode(source, 100, 0);
  // With the version zeroed as well, neither it nor the size of 100 names a known form.
  unknown[offsetof(PublicDevMode, dmSpecVersion)] = 0;
  unknown[offsetof(PublicDevMode, dmSpecVersion) + 1] = 0;
  EXPECT_FALSE(MergeDevMode(current, unknown, *data, {}));
  auto overlong = ForeignDevMode(source, 220, 0);
  // 220 + 50 = 270 bytes claimed, 220 held.
  overlong[offsetof(PublicDevMode, dmDriverExtra)] = 50;  // claims more than it holds
  EXPECT_FALSE(MergeDevMode(current, overlong, *data, {}));
  const std::vector<uint8_t> tiny(40, 0);
  EXPECT_FALSE(MergeDevMode(current, tiny, *data, {}));
  // One comparison covers all three refusals; the source's 9 copies would show here if a refused
  // merge had been applied in part.
  EXPECT_EQ(std::memcmp(&current, &before, sizeof before), 0);
}

TEST_F(SettingsTest, MissingCustomPaperGeometryFallsBackToUserPaper) {
  DriverDevMode dev = Defaults();
  dev.pub.dmPaperSize = 705;  // deleted after the DEVMODE was stored
  dev.priv.UserPaperWidth = 600;
  UpdateDerivedSettings(dev, *data, {});
  EXPECT_EQ(+dev.priv.Geometry.size[0], 600);
}

// The user paper comes from a caller's DEVMODE: width and length held to the data file's
// ranges (400..800, ..32000), each margin to its side, the printable area never negative.
TEST_F(SettingsTest, ExtremeUserPaperValuesAreHeldToTheirRanges) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // The margins lie below zero, at zero, inside the sides and far beyond them; kMax + kMax would
  // overflow 32 bits if margins were added before being held.
  const int32_t values[] = {kMin, -1, 0, 250, kMax};
  const struct { int16_t width, length; int32_t heldWidth, heldLength; } papers[] = {
      {600, 32767, 600, 32000}, {-32768, 32767, 400, 32000}, {32767, 600, 800, 600}};
  const auto held = [](int32_t margin, int32_t side) { return std::clamp(margin, 0, side); };
  DriverDevMode dev = Defaults();
  dev.pub.dmPaperSize = kUserPaperId;
  for (const auto& paper : papers) {
    for (const int16_t orientation : {1, 2}) {
      for (const int32_t left : values) {
        for (const int32_t right : values) {
          SCOPED_TRACE(testing::Message() << paper.width << " " << orientation << " " << left << " " << right);
          dev.priv.UserPaperWidth = paper.width;
          dev.priv.UserPaperLength = paper.length;
          dev.pub.dmOrientation = orientation;
          dev.pub.dmScale = 400;
          // The left value also serves the top and the right value the bottom, so rest() works for
          // both directions.
          dev.priv.UserPaperMarginLeft = dev.priv.UserPaperMarginTop = left;
          dev.priv.UserPaperMarginRight = dev.priv.UserPaperMarginBottom = right;
          UpdateDerivedSettings(dev, *data, {});
          const auto rest = [&](int32_t side) {
            // A side of 600 with margins 250 and 250 leaves 100; with kMax on both it would be 600
            // - 600 - 600 = -600, which is raised to 0.
            return std::max<int32_t>(0, side - held(left, side) - held(right, side));
          };
          const int32_t width = rest(paper.heldWidth), length = rest(paper.heldLength);
          const PaperGeometry& g = dev.priv.Geometry;
          EXPECT_EQ(+g.size[0], orientation == 1 ? paper.heldWidth : paper.heldLength);
          EXPECT_EQ(+g.printable[0], orientation == 1 ? width : length);
          EXPECT_EQ(+g.printableDots[0], ToDots(orientation == 1 ? width : length));
          EXPECT_EQ(+g.scaledPrintable[0], (orientation == 1 ? width : length) * 4);
        }
      }
    }
  }
}

TEST_F(SettingsTest, BuzzerTimesFollowThePattern) {
  DriverDevMode dev = Defaults();
  // Pattern 1 has times of its own, 256 takes the user's times, and 512 and 0 give none. The order
  // matters: 512 follows 256 on the same dev, so the 30 and 40 must be cleared and not just left.
  const struct { int16_t pattern; int16_t on, off; } rows[] = {
      {1, 100, 200}, {256, 30, 40}, {512, 0, 0}, {0, 0, 0}};
  dev.priv.BuzzerUserOnTime = 30;
  dev.priv.BuzzerUserOffTime = 40;
  for (const auto& row : rows) {
    dev.priv.BuzzerPattern = row.pattern;
    UpdateDerivedSettings(dev, *data, {});
    EXPECT_EQ(+dev.priv.BuzzerOnTime, row.on) << row.pattern;
    EXPECT_EQ(+dev.priv.BuzzerOffTime, row.off) << row.pattern;
  }
}

}  // namespace
}  // namespace rz::driver
