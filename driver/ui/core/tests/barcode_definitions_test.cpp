// Bar-code definitions: usable kinds, list order, slots, names, fonts and the panels' ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "barcode_definitions.h"
#include "default_devmode.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

namespace fx = driver::fixtures;
using driver::BarcodeRecord;

// The union of the capability bits that the kinds tested below depend on; clearing one bit makes
// its kinds unusable.
constexpr uint32_t kAllKinds = 0x10 | 0x20 | 0x80 | 0x400 | 0x20000;

// Builds the records afresh for each test, so tests may overwrite slots freely. texts is declared
// before data and is therefore destroyed after it.
class BarcodeDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = driver::DriverData::Load(fx::Rz240DataFile(), texts);
    ASSERT_TRUE(data);
    // The array has no initializer, so it is cleared first; slots that the build doesn't fill then
    // hold zeros instead of stray bytes.
    std::memset(records, 0, sizeof records);
    ASSERT_TRUE(driver::BuildBarcodeRecords(*data, &texts, records));
  }
  // The order holds slot indexes, which are turned into names so that a failed comparison can be
  // read.
  std::vector<std::u16string> Names(const std::vector<int>& order) const {
    std::vector<std::u16string> names;
    for (int i : order) names.push_back(RecordName(records[i]));
    return names;
  }
  fx::TableStrings texts{fx::Rz240Texts()};
  std::unique_ptr<driver::DriverData> data;
  BarcodeRecord records[driver::kBarcodeSlots];
};

TEST_F(BarcodeDefinitionsTest, KindsNeedTheirCapabilityBits) {
  struct Case {
    int kind;
    uint32_t bit;
  };
  // Kinds 12, 15 and 18 share one bit, while 4 and 255 need none.
  for (const Case c : {Case{0, 0x10}, Case{10, 0x20}, Case{11, 0x80}, Case{12, 0x400},
                       Case{15, 0x400}, Case{18, 0x400}, Case{19, 0x20000}, Case{4, 0},
                       Case{255, 0}}) {
    EXPECT_EQ(KindCapability(c.kind), c.bit) << c.kind;
    EXPECT_TRUE(KindUsable(c.kind, c.bit | 0x1)) << c.kind;
    // With every bit but its own, a kind must become unusable. For a kind without a bit the mask
    // removes nothing, so it stays usable.
    EXPECT_EQ(KindUsable(c.kind, kAllKinds & ~c.bit), c.bit == 0) << c.kind;
  }
  EXPECT_EQ(CountUsable(records, 0), 1) << "only CODE39 without capabilities";
  // The fixture fills slots 0 to 6, and the tests below rely on slot 7 being the first empty one.
  EXPECT_EQ(CountUsable(records, kAllKinds), 7);
}

TEST_F(BarcodeDefinitionsTest, ListShowsTheCheckedGroupFirstEachByNameIgnoringCase) {
  // The lower-case name would sort after the capitals in a plain comparison, so its first place
  // shows that case is ignored. The 12 bytes are five 2-byte characters and the terminator.
  std::memcpy(records[7].name, u"aztec", 12);
  records[7].kind = 12;
  // Alphabetical order starts again at "Data Matrix", where the second group begins.
  EXPECT_EQ(Names(ListOrder(records, *data, kAllKinds)),
            (std::vector<std::u16string>{u"aztec", u"CODE39", u"GS1 DataBar",
                                         u"GS1 DataBar Expanded", u"Data Matrix", u"MaxiCode",
                                         u"PDF417", u"QR Code"}));
  // Only QR Code has the 0x10 bit, and CODE39 needs none; the added kind 12 drops out because it
  // needs 0x400.
  EXPECT_EQ(Names(ListOrder(records, *data, 0x10)),
            (std::vector<std::u16string>{u"CODE39", u"QR Code"}));
}

TEST_F(BarcodeDefinitionsTest, NewDefinitionsTakeAnEmptySlotBeforeAnUnusableOne) {
  EXPECT_EQ(SlotForNewDefinition(records, kAllKinds), 7);
  // Fills the remaining slots with a usable definition, so that no empty slot is left and the
  // search gives -1.
  for (int i = 7; i < driver::kBarcodeSlots; ++i) records[i] = records[6];
  EXPECT_EQ(SlotForNewDefinition(records, kAllKinds), -1);
  // Clearing 0x20 makes the definition in slot 1 unusable, and its slot may then be reused.
  EXPECT_EQ(SlotForNewDefinition(records, kAllKinds & ~0x20u), 1) << "the PDF417 definition";
}

TEST_F(BarcodeDefinitionsTest, NamesAreRefusedWithAtSignsOrBlanksAtEitherEnd) {
  struct Case {
    std::u16string name;
    bool japanese, allowed;
  };
  // The wide blank U+3000 counts as a blank only for Japanese, and even there it is refused at the
  // ends but allowed inside the name.
  const Case cases[] = {
      {u"Shelf label", false, true}, {u" Shelf", false, false}, {u"Shelf ", false, false},
      {u"Sh@lf", false, false},      {u"", false, false},       {u"\u3000Shelf", false, true},
      {u"\u3000Shelf", true, false}, {u"Shelf\u3000", true, false}, {u"棚\u3000札", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameAllowed(c.name, c.japanese), c.allowed)
        << std::string(c.name.begin(), c.name.end()) << " japanese " << c.japanese;
  }
  EXPECT_TRUE(SameName(u"Qr code", u"QR CODE"));
  EXPECT_FALSE(SameName(u"QR Code", u"QR Code 2"));
}

TEST_F(BarcodeDefinitionsTest, AFontBelongsToOneUsableDefinitionAtATime) {
  // Gives the font to slot 1; the third argument below is the slot that asks, which must not
  // collide with itself.
  std::strcpy(records[1].fontName, "Barcode Face");
  EXPECT_TRUE(FontTaken(records, kAllKinds, 0, "Barcode Face"));
  EXPECT_FALSE(FontTaken(records, kAllKinds, 1, "Barcode Face")) << "its own font";
  EXPECT_FALSE(FontTaken(records, kAllKinds & ~0x20u, 0, "Barcode Face")) << "PDF417 not usable";
  EXPECT_FALSE(FontTaken(records, kAllKinds, 0, "")) << "the printer font is shared";
}

TEST_F(BarcodeDefinitionsTest, PanelsByKind) {
  // Kinds 12 and 4 share panel 12, so the panel alone doesn't tell which ranges apply.
  for (const auto& [kind, panelTemplate] :
       {std::pair{0, 13}, {10, 90}, {255, 90}, {11, 102}, {19, 1400}, {12, 12}, {4, 12}}) {
    EXPECT_EQ(PanelTemplate(kind), panelTemplate) << kind;
  }
}

TEST_F(BarcodeDefinitionsTest, PanelNumbersRefuseOutsideTheirRangesWithTheirMessages) {
  struct Case {
    int panelTemplate, kind, control, value, message;
  };
  // Message 0 means the value is accepted. Many rows sit on both sides of a limit: control 85
  // takes 3 and 12 but refuses 2 and 13. Control 1094 takes 0 although it refuses 2, so zero is
  // accepted apart from the range. Control 78 refuses with 42 for kind 4 but with 1432 for kind
  // 18.
  const Case cases[] = {
      {13, 0, 85, 2, 48},        {13, 0, 85, 3, 0},         {13, 0, 85, 12, 0},
      {13, 0, 85, 13, 48},       {90, 10, 1085, 31, 44},    {90, 10, 1085, 0, 0},
      {90, 10, 1094, 0, 0},      {90, 10, 1094, 2, 45},     {90, 10, 1094, 90, 0},
      {90, 10, 1094, 91, 45},    {90, 10, 1096, 1, 46},     {90, 10, 1098, 9, 47},
      {102, 11, 148, 145, 49},   {102, 11, 148, 0, 0},      {102, 11, 153, 2, 50},
      {102, 11, 153, 17, 50},    {12, 4, 78, 1, 42},        {12, 4, 78, 6, 0},
      {12, 4, 79, 0, 43},        {12, 18, 78, 9, 1432},     {12, 18, 1404, 255, 1434},
      {12, 18, 1404, 160, 0},    {1400, 19, 1409, 5000, 0},
  };
  for (const auto& c : cases) {
    const auto numbers = PanelNumbers(c.panelTemplate, KindInfo(*data, c.kind));
    const auto it = std::find_if(numbers.begin(), numbers.end(),
                                 [&](const PanelNumber& n) { return n.control == c.control; });
    // Stops the test before a missing control would make the next line dereference the end
    // iterator.
    ASSERT_NE(it, numbers.end()) << c.control;
    EXPECT_EQ(RefusalMessage(*it, c.value), c.message) << c.control << " = " << c.value;
  }
  const auto code39 = PanelNumbers(12, KindInfo(*data, 4));
  EXPECT_EQ(code39.size(), 2u) << "CODE39 shows no symbol width";
}

TEST_F(BarcodeDefinitionsTest, UncheckedKindsKeepTheirLinearValuesUntested) {
  // Works on a copy and changes just the flag, leaving the kind's ranges as they were, then
  // expects each number to take 900.
  BarcodeKindInfo unchecked = KindInfo(*data, 4);
  unchecked.checked = false;
  for (const auto& n : PanelNumbers(12, unchecked)) EXPECT_EQ(RefusalMessage(n, 900), 0);
}

TEST_F(BarcodeDefinitionsTest, MaxiCodePostalCodes) {
  struct Case {
    int mode;
    std::u16string code;
    int message;
  };
  // Mode 0 takes digits, at most nine and at least one. Mode 1 wants exactly six characters, in
  // either case, with blank, slash and quote among those accepted. Modes 2 and 4 accept even an
  // empty code or one with punctuation.
  const Case cases[] = {
      {0, u"123456789", 0},  {0, u"1234567890", 1435}, {0, u"", 1435},   {0, u"12A", 1435},
      {1, u"AB 1/\"", 0},    {1, u"ab12cd", 0},        {1, u"AB12C", 1436}, {1, u"AB12CDE", 1436},
      {1, u"AB12C!", 1436},  {1, u"AB12C:", 1436},     {2, u"", 0},      {4, u"anything!", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PostalCodeMessage(c.mode, c.code), c.message)
        << c.mode << " " << std::string(c.code.begin(), c.code.end());
  }
}

TEST_F(BarcodeDefinitionsTest, ParametersAndPostalCodeSitAtTheirOffsets) {
  BarcodeRecord r = records[5];  // MaxiCode: 4, 1, 1
  EXPECT_EQ(Param(r, 100), 4);
  EXPECT_EQ(Param(r, 102), 1);
  // Twelve characters go in and nine are kept, in bytes 106 to 114, which leaves byte 115 for the
  // terminator.
  SetPostalCode(r, "123456789012");
  EXPECT_EQ(PostalCode(r), "123456789") << "nine characters and the terminator";
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_EQ(bytes[106], '1');
  EXPECT_EQ(bytes[115], 0);
  BarcodeRecord m = records[2];  // Data Matrix: 0, 0, 18, 8
  // Two neighbouring 16-bit parameters are read as one value, the one at 104 in the low half: 18 +
  // 8 * 65536 = 524306. Writing must split it the same way.
  EXPECT_EQ(Param32(m, 104), 18 | (8 << 16));
  SetParam32(m, 104, 26 | (12 << 16));
  EXPECT_EQ(Param(m, 104), 26);
  EXPECT_EQ(Param(m, 106), 12);
}

}  // namespace
}  // namespace rz::ui
