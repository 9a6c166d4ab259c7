/*
 * Checks the fixed table of printer properties and the lookups over it. The tests walk the table
 * row by row: they count the rows in each index range, ask the number and string lookups for every
 * row, and collect the rows that can be written. The other tests look up chosen indexes, both
 * present and absent. The tests share no state beyond the table, so their order does not matter.
 */
#include "opos/service/property_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rz::opos {
namespace {

// Both ends belong to the range; each comparison adds 0 or 1 to the count.
int CountInRange(std::int32_t first, std::int32_t last) {
  int count = 0;
  for (const PropertyInfo& p : PropertyTable()) count += p.index >= first && p.index <= last;
  return count;
}

TEST(PropertyTableTest, AnswersEveryRangeInFull) {
  // Indexes 2, 10 and 12 have no row, which leaves 11 of the 14.
  EXPECT_EQ(CountInRange(1, 14), 11);
  EXPECT_EQ(CountInRange(501, 505), 5);
  EXPECT_EQ(CountInRange(8001, 8050), 50);
  EXPECT_EQ(CountInRange(8501, 8563), 63);
  EXPECT_EQ(CountInRange(1000001, 1000004), 4);
  EXPECT_EQ(CountInRange(1008001, 1008012), 12);
  // The ranges do not overlap and 11 + 5 + 50 + 63 + 4 + 12 is 145, so no row lies outside them. A
  // new property changes its range's count and this total.
  EXPECT_EQ(PropertyTable().size(), 145u);
}

TEST(PropertyTableTest, NamesAreUniqueAndEveryIndexIsFoundByItsKind) {
  std::set<std::string> names;
  for (const PropertyInfo& p : PropertyTable()) {
    EXPECT_TRUE(names.insert(std::string(p.name)).second) << p.name;
    const bool isString = p.Kind() == PropertyKind::String;
    // The address is compared, so the lookup must return this very row. A second row with the same
    // index would fail here too, and the lookup of the other kind must give null.
    EXPECT_EQ(FindNumberProperty(p.index), isString ? nullptr : &p) << p.index;
    EXPECT_EQ(FindStringProperty(p.index), isString ? &p : nullptr) << p.index;
  }
}

TEST(PropertyTableTest, UnansweredIndexesAreNotFound) {
  // The gaps within 1 to 14, and indexes just outside the ranges counted above.
  for (std::int32_t index : {0, 2, 10, 12, 15, 500, 506, 8000, 8051, 8500, 8564, 1000000, 1000005, 1008013}) {
    EXPECT_EQ(FindNumberProperty(index), nullptr) << index;
    EXPECT_EQ(FindStringProperty(index), nullptr) << index;
  }
}

TEST(PropertyTableTest, WritableIndexes) {
  int numberSetters = 0;
  std::set<std::int32_t> ignored;
  for (const PropertyInfo& p : PropertyTable()) {
    if (p.access == PropertyAccess::Read) continue;
    // Counted before the access is looked at further, so a number row marked WriteIgnored is among
    // the 33.
    if (p.Kind() == PropertyKind::Number) ++numberSetters;
    if (p.access == PropertyAccess::WriteIgnored) ignored.insert(p.index);
  }
  EXPECT_EQ(numberSetters, 33);
  EXPECT_EQ(ignored, (std::set<std::int32_t>{PIDXPtr_JrnLineWidth, PIDXPtr_RecLineWidth, PIDXPtr_SlpLineWidth}));
  EXPECT_EQ(FindStringProperty(PIDXPtr_PageModePrintArea)->access, PropertyAccess::ReadWrite);
  EXPECT_EQ(FindNumberProperty(PIDX_DeviceEnabled)->access, PropertyAccess::ReadWrite);
  EXPECT_EQ(FindNumberProperty(PIDX_Claimed)->access, PropertyAccess::Read);
}

TEST(PropertyTableTest, SpotNamesAndLogNames) {
  EXPECT_EQ(FindNumberProperty(8001)->name, "AsyncMode");
  EXPECT_EQ(FindNumberProperty(8516)->name, "CapRecBarcode");
  EXPECT_EQ(FindNumberProperty(8525)->name, "CapRecNearendSensor");
  EXPECT_EQ(FindNumberProperty(8563)->name, "CapSlpRuledLine");
  EXPECT_EQ(FindStringProperty(1008001)->name, "CharacterSetList");
  EXPECT_EQ(PropertyLogName(*FindNumberProperty(8001)), "AsyncMode");
  EXPECT_EQ(PropertyLogName(*FindNumberProperty(PIDXPtr_CapSlpLeft90)), std::nullopt);
  EXPECT_EQ(PropertyLogName(*FindNumberProperty(PIDXPtr_CapSlpBothSidesPrint)), "CapSlpBothSidesPrin");
}

}  // namespace
}  // namespace rz::opos
