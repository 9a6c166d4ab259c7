// The driver package's data file: built from its table, read back by the driver's reader.
#include <gtest/gtest.h>

#include <set>

#include "data_table.h"
#include "driver_data.h"
#include "rz240_fixture.h"

namespace rz::driver::package {
namespace {

namespace fx = fixtures;

// A table that does not parse is recorded as a failure, and the caller gets an empty table, so no
// test dereferences an empty optional.
DataTable PackageTable() {
  std::string error;
  auto table = ParseDataTable(fx::Rz240DataTable(), &error);
  EXPECT_TRUE(table) << error;
  return table ? *table : DataTable{};
}

// Reads one element from the place where ItemBytes puts it, offset plus index times width, and
// widens it by the column's sign so that it compares directly with the parsed value.
int64_t Element(const DriverItem& item, const TableColumn& c, size_t index) {
  const size_t at = c.offset + index * c.width;
  switch (c.width) {
    case 1: {
      const uint8_t byte = item.Bytes(at, 1)[0];
      return c.isSigned ? static_cast<int8_t>(byte) : byte;
    }
    case 2: return c.isSigned ? int64_t{item.I16(at)} : int64_t{item.U16(at)};
    // Going through uint32_t keeps large unsigned values positive; 4000000000 would otherwise come
    // back as -294967296.
    default: return c.isSigned ? int64_t{item.I32(at)} : int64_t{static_cast<uint32_t>(item.I32(at))};
  }
}

// Compares the stored file byte for byte with a fresh build, so a change to the table or to
// BuildDataFile's layout means building the file again.
TEST(PackageDataFile, IsTheTableBuilt) {
  const DataTable table = PackageTable();
  EXPECT_EQ(fx::Rz240DataFile(), BuildDataFile(table)) << "VELD.DAT is older than its table";
}

// Loads the stored file with the driver's reader and compares each element with the table. The
// item is addressed by byte offset and the row by `first`, so a mistake in either, or in a sign,
// shows up. The item counts are asserted before the loop indexes by them.
TEST(PackageDataFile, ReadsBackToTheTable) {
  const DataTable table = PackageTable();
  fx::TableStrings texts(fx::Rz240Texts());
  std::string error;
  const auto data = DriverData::Load(fx::Rz240DataFile(), texts, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->HeaderWord(), table.headerWord);
  for (const TableFeature& f : table.features) {
    const DriverFeature* read = data->Feature(f.number);
    ASSERT_TRUE(read) << f.name;
    EXPECT_EQ(read->defaultIndex, f.defaultIndex) << f.name;
    ASSERT_EQ(read->items.size(), f.rows.size()) << f.name;
    for (size_t row = 0; row < f.rows.size(); ++row) {
      for (const TableColumn& c : f.columns) {
        for (size_t i = 0; i < c.count; ++i) {
          EXPECT_EQ(Element(read->items[row], c, i), f.rows[row][c.first + i])
              << f.name << " item " << row + 1 << " " << c.name << "[" << i << "]";
        }
      }
    }
  }
}

TEST(PackageDataFile, PapersHaveOwnIdsBelowTheCustomRangeAndDotsOfTheirLengths) {
  const DataTable table = PackageTable();
  const TableFeature* papers = table.Feature(feature::kPapers);
  ASSERT_TRUE(papers);
  std::set<int64_t> ids;
  for (size_t i = 0; i < papers->rows.size(); ++i) {
    const int64_t id = papers->Value(i, "id");
    EXPECT_LT(id, 700) << "ids from 700 on are custom papers";
    // insert reports false in `second` for an id already in the set.
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
    for (const char* side : {"width", "length", "left", "top"}) {
      // Dots are the length times 100 / 125 in integer arithmetic, with the fraction dropped: 1000
      // gives 800, and so does 1001.
      EXPECT_EQ(papers->Value(i, std::string(side) + "-dots"), papers->Value(i, side) * 100 / 125)
          << "paper " << id << " " << side;
    }
    // The margins must leave some printable width, and on the next line some printable length.
    EXPECT_GT(papers->Value(i, "width") - papers->Value(i, "left") - papers->Value(i, "right"), 0);
    EXPECT_GT(papers->Value(i, "length") - papers->Value(i, "top") - papers->Value(i, "bottom"), 0);
  }
  EXPECT_TRUE(ids.count(fx::kPaperLabel)) << "the label paper";
}

TEST(DataTable, PaperOfTheCustomRangeIsRefused) {
  DataTable table = PackageTable();
  TableFeature* papers = table.Feature(feature::kPapers);
  ASSERT_TRUE(papers);
  std::string error;
  // The unchanged table has to pass first, so that the refusal below can come only from the id set
  // to 700.
  EXPECT_TRUE(CheckDataTable(table, &error)) << error;
  // Rows are flat, so the id is found through its column's `first`. Writing it here bypasses the
  // parser, which has no rule about paper ids.
  papers->rows.back()[papers->Column("id")->first] = 700;
  EXPECT_FALSE(CheckDataTable(table, &error));
  EXPECT_NE(error.find("paper id 700"), std::string::npos) << error;
}

// The four columns fill bytes 18 to 28 without a gap, one of each kind: signed, unsigned, array
// and 32-bit. Expected bytes follow from the text: -1 as i8 is 0xFF, and default=1 picks the
// second item, whose value is 5.
TEST(DataTable, LaysItemsOutAsTheColumnsSay) {
  const auto table = ParseDataTable(
      "header 0x01020304\n"
      "feature 99 modes default=1  # two items, no display names\n"
      "columns value@18:i16 text@20:u16 pair@22:i8[2] word@24:u32\n"
      "-2 0xFFFF 1,-1 4000000000\n"
      "5 7 3 0\n",
      nullptr);
  ASSERT_TRUE(table);
  const auto bytes = BuildDataFile(*table);
  fx::TableStrings none({});
  std::string error;
  const auto data = DriverData::Load(bytes, none, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->HeaderWord(), 0x01020304u);
  const auto& items = data->Items(99);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Value(), -2);
  EXPECT_EQ(items[0].StringId(), 0xFFFF);
  EXPECT_EQ(items[0].Bytes(22, 2), (std::vector<uint8_t>{1, 0xFF}));
  EXPECT_EQ(static_cast<uint32_t>(items[0].I32(24)), 4000000000u);
  EXPECT_EQ(items[1].Bytes(22, 2), (std::vector<uint8_t>{3, 0})) << "the rest of an array is zero";
  EXPECT_EQ(data->Default(99)->Value(), 5);
}

TEST(DataTable, RefusesMoreItemsThanTheFeatureCounts) {
  std::string text = "header 1\nfeature 1 a\ncolumns v@18:i16\n";
  for (int i = 0; i < 65535; ++i) text += "1\n";
  std::string error;
  EXPECT_TRUE(ParseDataTable(text, &error)) << error;
  EXPECT_FALSE(ParseDataTable(text + "1\n", &error));
  EXPECT_NE(error.find("line 65539: feature a has too many items"), std::string::npos) << error;
}

// `error` is only a fragment of the message expected, which the test searches for; some cases
// include the line number to pin down where the fault is reported.
struct Refused {
  const char* name;
  const char* text;
  const char* error;
};

class DataTableRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(DataTableRefuses, WithTheLineAndTheFault) {
  std::string error;
  EXPECT_FALSE(ParseDataTable(GetParam().text, &error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataTableRefuses,
    ::testing::Values(
        Refused{"NoHeader", "feature 1 a\ncolumns v@18:i16\n1\n", "no header"},
        Refused{"ItemBeforeColumns", "header 1\nfeature 1 a\n1\n", "line 3: item before"},
        Refused{"ValueCount", "header 1\nfeature 1 a\ncolumns v@18:i16\n1 2\n", "1 values expected, 2"},
        Refused{"TooLarge", "header 1\nfeature 1 a\ncolumns v@18:i16\n40000\n", "does not fit v"},
        Refused{"NegativeUnsigned", "header 1\nfeature 1 a\ncolumns v@18:u8\n-1\n", "does not fit"},
        Refused{"NotANumber", "header 1\nfeature 1 a\ncolumns v@18:i16\n1x\n", "not a number"},
        Refused{"ArrayTooLong", "header 1\nfeature 1 a\ncolumns v@18:i16[2]\n1,2,3\n", "too many"},
        Refused{"Overlap", "header 1\nfeature 1 a\ncolumns v@18:i32 w@20:i16\n", "overlap"},
        Refused{"InTheLinks", "header 1\nfeature 1 a\ncolumns v@8:i16\n", "links"},
        Refused{"BadType", "header 1\nfeature 1 a\ncolumns v@18:i64\n", "NAME@OFFSET:TYPE"},
        Refused{"SizeTooSmall", "header 1\nfeature 1 a size=24\ncolumns v@24:i16\n1\n", "need 26"},
        Refused{"DefaultBeyond", "header 1\nfeature 1 a default=1\ncolumns v@18:i16\n1\n", "default beyond"},
        Refused{"NoItem", "header 1\nfeature 1 a\ncolumns v@18:i16\nfeature 2 b\n", "has no item"},
        Refused{"Twice", "header 1\nfeature 1 a\ncolumns v@18:i16\n1\nfeature 1 b\n", "line 5: feature given twice"},
        Refused{"UnknownOption", "header 1\nfeature 1 a sizes=2\n", "unknown feature option"},
        Refused{"BeyondLargestItem", "header 1\nfeature 1 a\ncolumns v@0x7FFFFFFFFFFF:i16\n1\n", "beyond the largest"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::driver::package
