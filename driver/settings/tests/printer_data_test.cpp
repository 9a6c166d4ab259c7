/*
 * Checks the printer data record in two stages: how BuildDefaultPrinterData derives it from driver
 * data, an INI table and the user's locale, and how the read, write and upgrade functions treat a
 * stored copy. The default-record tests use the full fixture INI or an empty one, to which a test
 * adds the keys it is about. The storage tests use TopOfForm as a marker: 12 means the default was
 * taken, 77 or 40 means stored content was kept.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data_table.h"
#include "memory_store.h"
#include "printer_data.h"
#include "settings_test_base.h"

namespace rz::driver {
namespace {

using fixtures::MemoryStore;

class PrinterDataTest : public SettingsTest {
 protected:
  // Hides SettingsTest::Defaults, which builds a DEVMODE instead of this record.
  PrinterData Defaults(const UserLocale& locale = {}) const {
    return BuildDefaultPrinterData(*data, ini, locale);
  }
  // Starts without keys, so the rules for missing keys apply until a test calls Set. gtest makes a
  // new fixture object for each test, so no key carries over.
  fixtures::TableIni bareIni;
};

TEST_F(PrinterDataTest, DefaultRecordFromDataFileAndIni) {
  const PrinterData r = Defaults();
  // The unary plus makes a promoted temporary, so EXPECT_EQ binds its reference parameters to that
  // value and not to the field inside the record.
  EXPECT_EQ(+r.size, 3032u);
  EXPECT_EQ(+r.one, 1u);
  EXPECT_EQ(+r.version, 562u);
  EXPECT_EQ(+r.dataFileWord, fixtures::kHeaderWord);
  EXPECT_EQ(+r.unitWord, 0x10u);
  EXPECT_EQ(+r.deviceWord20, 576);
  EXPECT_EQ(+r.deviceWord24, 203);
  EXPECT_EQ(+r.userWidthMin, 400);
  EXPECT_EQ(+r.userWidthMax, 800);
  EXPECT_EQ(+r.userLengthMax, 32000);
  EXPECT_EQ(+r.defaultMargins[0], 30);
  EXPECT_EQ(+r.defaultMargins[2], 30);
  EXPECT_EQ(+r.halftone[3], 6380);
  EXPECT_EQ(+r.halftone[32], 10000);
  EXPECT_EQ(+r.paperSlots[0].used, 0u) << "no data-file paper from 700 on";
  EXPECT_EQ(+r.TopOfForm, 12);
  EXPECT_EQ(+r.EndJobCommand, 1u);
  // 0x3FCB3 | fullcut | 2color | QR, with the "missing means true" display bits added.
  EXPECT_EQ(+r.capabilities, 0x0003FCB3u | 0x2 | 0x1 | 0x10 | 0x80000 | 0x100000 | 0x200000 |
                                0x400000);
}

TEST_F(PrinterDataTest, DataFilePapersFrom700OnFillThePaperSlots) {
  // The package's papers stay below 700; a data file with one from 700 on still gets its slot.
  auto table = package::ParseDataTable(fixtures::Rz240DataTable(), nullptr);
  ASSERT_TRUE(table);
  package::TableFeature& papers = *table->Feature(feature::kPapers);
  // The last paper row is edited in place; BuildDataFile and Load then carry the new id through
  // the file format. One paper moves past 700, so slot 0 is used and slot 1 stays free.
  papers.rows.back()[papers.Column("id")->first] = 720;
  const auto other = DriverData::Load(package::BuildDataFile(*table), texts);
  ASSERT_TRUE(other);
  const PrinterData r = BuildDefaultPrinterData(*other, ini, {});
  EXPECT_EQ(+r.paperSlots[0].used, 1u);
  // The id is a 16-bit value 18 bytes into the slot's item; memcpy reads it whatever its
  // alignment.
  int16_t slotId;
  std::memcpy(&slotId, r.paperSlots[0].paperItem + 18, 2);
  EXPECT_EQ(slotId, 720);
  EXPECT_EQ(+r.paperSlots[1].used, 0u);
}

TEST_F(PrinterDataTest, JapaneseUserGivesOtherUnitWordAndFlags) {
  const PrinterData r = BuildDefaultPrinterData(*data, bareIni, {true, 81});
  EXPECT_EQ(+r.unitWord, 0x08000010u | 0x20000u);
  // The mask keeps the low 18 bits, leaving out the bits from 0x80000 up that missing keys switch
  // on.
  EXPECT_EQ(r.capabilities & 0x0003FFFF, 0x0003FCF1u);
}

// The 0x20000 bit stays clear at both ends of the ranges 1 to 2, 50 to 59 and 500 to 599, and is
// set just outside them: 59 leaves it clear, 60 sets it.
TEST_F(PrinterDataTest, CountryRule) {
  const struct { int country; bool foreign; } rows[] = {
      {1, false}, {2, false}, {50, false}, {59, false}, {500, false}, {599, false},
      {3, true}, {49, true}, {60, true}, {499, true}, {600, true}, {81, true}};
  for (const auto& row : rows) {
    const PrinterData r = BuildDefaultPrinterData(*data, bareIni, {false, row.country});
    EXPECT_EQ((r.unitWord & 0x20000) != 0, row.foreign) << row.country;
  }
}

struct KeyCase {
  const char* key;
  const char* value;  // nullptr: key missing
  uint32_t bit;
  bool set;
};

class CapabilityKeys : public PrinterDataTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CapabilityKeys, KeyRule) {
  // A missing key is not the same as an unexpected word: without QR_enable the 0x10 bit stays,
  // while "True" clears it.
  if (GetParam().value) bareIni.Set(GetParam().key, GetParam().value);
  const PrinterData r = BuildDefaultPrinterData(*data, bareIni, {});
  EXPECT_EQ((r.capabilities & GetParam().bit) != 0, GetParam().set);
}

// Polarity differs by key: "false" sets the bit of En_PrSetting but clears that of
// En_TransferToPrinter, where "no" still counts as on.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapabilityKeys,
    ::testing::Values(KeyCase{"En_PrSetting", "false", 0x100, true},
                      KeyCase{"En_PrSetting", "true", 0x100, false},
                      KeyCase{"PrSettingTab", "false", 0x200, true},
                      KeyCase{"QR_enable", "True", 0x10, false},
                      KeyCase{"QR_enable", nullptr, 0x10, true},  // default flags keep it
                      KeyCase{"En_TransferToPrinter", "false", 0x80000, false},
                      KeyCase{"En_TransferToPrinter", "no", 0x80000, true},
                      KeyCase{"En_TransferToPrinter", nullptr, 0x80000, true},
                      KeyCase{"PrnPosAdjustment", "2", 0x800000, true},
                      KeyCase{"PrnPosAdjustment", nullptr, 0x800000, false},
                      KeyCase{"En_BuzzerPattern", "true", 0x1000000, true},
                      KeyCase{"StartJobCommand", "AutoRecovery", 0x2000000, true},
                      KeyCase{"StartJobCommand", nullptr, 0x2000000, false},
                      KeyCase{"MaxiCode_enable", "false", 0x20000, false}));

// An EndJobCommand of "ESC" gives 0 where the fixture INI gives 1, and "30mm" is read as its
// leading number, 30.
TEST_F(PrinterDataTest, EndJobCommandAndTopOfForm) {
  bareIni.Set("EndJobCommand", "ESC").Set("TopOfForm", "30mm");
  const PrinterData r = BuildDefaultPrinterData(*data, bareIni, {});
  EXPECT_EQ(+r.EndJobCommand, 0u);
  EXPECT_EQ(+r.TopOfForm, 30);
}

TEST_F(PrinterDataTest, ReadTakesOnlyAWholeRecordOfTheCurrentSize) {
  MemoryStore store;
  PrinterData stored = Defaults();
  stored.TopOfForm = 77;
  ASSERT_TRUE(WritePrinterData(store, stored));
  EXPECT_EQ(store.dwords["PrinterDataSize"], 3032u);
  EXPECT_EQ(ReadPrinterData(store, *data, ini, {}).TopOfForm, 77);

  // The blob is still whole, but the size value disagrees, so the stored 77 is ignored.
  store.dwords["PrinterDataSize"] = 3000;
  EXPECT_EQ(ReadPrinterData(store, *data, ini, {}).TopOfForm, 12);
  // Now the size value is right and the blob is 32 bytes short; either mismatch alone must lead to
  // the defaults.
  store.dwords["PrinterDataSize"] = 3032;
  store.binaries["PrinterData"].resize(3000);
  EXPECT_EQ(ReadPrinterData(store, *data, ini, {}).TopOfForm, 12);
}

TEST_F(PrinterDataTest, UpgradeOfAnOlderSizeWritesADefaultRecordOfTheCurrentSize) {
  MemoryStore store;
  store.dwords["PrinterDataSize"] = 3000;
  // Filler that would give a TopOfForm other than 12 if old bytes were carried over.
  store.binaries["PrinterData"] = std::vector<uint8_t>(3000, 0x11);
  ASSERT_TRUE(UpgradePrinterData(store, *data, ini, {}));
  EXPECT_EQ(store.dwords["PrinterDataSize"], 3032u);
  // Must be fatal, because the memcpy below reads a whole record from this vector.
  ASSERT_EQ(store.binaries["PrinterData"].size(), 3032u);
  PrinterData written;
  std::memcpy(&written, store.binaries["PrinterData"].data(), sizeof written);
  EXPECT_EQ(+written.size, 3032u);
  EXPECT_EQ(+written.version, 562u);
  EXPECT_EQ(+written.TopOfForm, 12);
}

TEST_F(PrinterDataTest, UpgradeOfAnOlderVersionKeepsItsContent) {
  MemoryStore store;
  PrinterData old = Defaults();
  // The size still matches, so the upgrade raises the version to 562 and keeps the 40.
  old.version = 500;
  old.TopOfForm = 40;
  ASSERT_TRUE(WritePrinterData(store, old));
  ASSERT_TRUE(UpgradePrinterData(store, *data, ini, {}));
  PrinterData written;
  std::memcpy(&written, store.binaries["PrinterData"].data(), sizeof written);
  EXPECT_EQ(+written.version, 562u);
  EXPECT_EQ(+written.TopOfForm, 40);
}

}  // namespace
}  // namespace rz::driver
