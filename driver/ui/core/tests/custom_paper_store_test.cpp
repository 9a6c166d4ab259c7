// Stored custom paper lists: both record forms, record checks and editing.
#include <gtest/gtest.h>

#include <cstring>

#include "custom_paper_edit.h"
#include "custom_paper_store.h"
#include "paper_lookup.h"
#include "paper_samples.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

using samples::Paper;
using samples::OlderRecords;

// Checks how stored custom paper bytes become a list of records and how such a list is edited.
// Samples are serialised or built by hand, parsed again and compared field by field, which pins
// the byte layout and the record checks together. The same 2700 bytes can hold 27 records of 100
// bytes or 25 of 108, and a word in the first record tells the two forms apart. The editing tests
// work on lists in memory.
TEST(CustomPaperStoreTest, OlderFormIsTwentySevenRecordsOf2700Bytes) {
  auto data = OlderRecords(27);
  ASSERT_TRUE(IsOlderPaperData(data));
  const CustomPaperList list = ParseCustomPapers(data, true);
  ASSERT_EQ(list.size(), 27u);
  const CustomPaper& c = list[3];
  EXPECT_EQ(driver::FieldText(c.Name, 32), u"D");
  EXPECT_EQ(c.PaperWidth, 583);
  // The older form stores no print width, so the full paper width of 580 + 3 is taken, with no
  // margins subtracted.
  EXPECT_EQ(c.PrintWidth, 583);
  EXPECT_EQ(c.MarginBottom, 40);
  EXPECT_EQ(c.PaperId, 703);
  EXPECT_EQ(c.PaperKind, 0);
  EXPECT_EQ(c.LayoutLength, 0);
  EXPECT_EQ(c.LayoutOffset, 0);
}

// 25 records of 108 bytes are also 2700 bytes, so the size alone cannot decide the form. Passing
// true to the parser does not force the older form either.
TEST(CustomPaperStoreTest, NonZeroWordAt92MakesTwentyFiveCurrentRecords) {
  CustomPaperList written;
  for (uint16_t i = 0; i < 25; ++i) written.push_back(Paper(static_cast<uint16_t>(700 + i)));
  auto data = SerializeCustomPapers(written);
  ASSERT_EQ(data.size(), 2700u);
  EXPECT_FALSE(IsOlderPaperData(data));
  EXPECT_EQ(ParseCustomPapers(data, true).size(), 25u);
}

TEST(CustomPaperStoreTest, SerialisedListReadsBackWithLinksZeroed) {
  CustomPaperList list{Paper(700, u"First", 1), Paper(702, u"Second", 2)};
  // The link bytes are filled with 0xEE so that the zeros found at 100 to 107, the end of the
  // first 108-byte record, must come from the serialiser.
  std::memset(list[0].link, 0xEE, 8);
  const auto data = SerializeCustomPapers(list);
  ASSERT_EQ(data.size(), 216u);
  for (size_t i = 100; i < 108; ++i) EXPECT_EQ(data[i], 0);
  const CustomPaperList back = ParseCustomPapers(data, false);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(driver::FieldText(back[1].Name, 32), u"Second");
  EXPECT_EQ(back[1].PaperKind, 2);
}

TEST(CustomPaperStoreTest, RecordChecksDropBadRecordsAndCutNames) {
  CustomPaper noTerminator = Paper(705);
  for (auto& ch : noTerminator.Name) ch = u'x';
  CustomPaper lowId = Paper(699), badKind = Paper(706, u"K", 4), negativeKind = Paper(707, u"N", -1);
  // The second record with id 705 is valid in itself and is dropped because the first one already
  // holds that id.
  CustomPaper noWidth = Paper(708), noLength = Paper(709), again = Paper(705, u"Again");
  noWidth.PrintWidth = 0;
  noLength.PaperLength = -5;
  const auto data = SerializeCustomPapers(
      {noTerminator, lowId, badKind, negativeKind, noWidth, noLength, again, Paper(710)});
  const CustomPaperList list = ParseCustomPapers(data, false);
  ASSERT_EQ(list.size(), 2u);
  // A name filling all 32 units loses its last one to the terminator, which leaves 31.
  EXPECT_EQ(driver::FieldText(list[0].Name, 32), std::u16string(31, u'x'));
  EXPECT_EQ(list[1].PaperId, 710);
}

TEST(CustomPaperStoreTest, RemainderShorterThanARecordIsIgnored) {
  auto data = SerializeCustomPapers({Paper(700)});
  // 158 bytes hold one record of 108, and the 50 left over yield no record and no failure.
  data.resize(data.size() + 50, 1);
  EXPECT_EQ(ParseCustomPapers(data, false).size(), 1u);
}

TEST(CustomPaperEditTest, SmallestFreeIdFrom700) {
  EXPECT_EQ(NextFreePaperId({}), 700);
  EXPECT_EQ(NextFreePaperId({Paper(700), Paper(701), Paper(703)}), 702);
  EXPECT_EQ(NextFreePaperId({Paper(701)}), 700);
}

TEST(CustomPaperEditTest, AddUpdateDelete) {
  CustomPaperList list{Paper(700, u"A"), Paper(701, u"B"), Paper(703, u"C")};
  CustomPaper values = Paper(0, u"ignored", 2);
  values.LayoutOffset = -12;
  // The new paper goes to the end and takes the gap id 702. The id 0 and the name inside the
  // values are not used.
  EXPECT_EQ(AddCustomPaper(list, values, u"New"), 3);
  EXPECT_EQ(list[3].PaperId, 702);
  EXPECT_EQ(driver::FieldText(list[3].Name, 32), u"New");

  values.PaperWidth = 580;
  // An update copies the measures and the kind but leaves the id and the name of the entry alone.
  UpdateCustomPaper(list, 1, values);
  EXPECT_EQ(list[1].PaperWidth, 580);
  EXPECT_EQ(list[1].PaperKind, 2);
  EXPECT_EQ(list[1].LayoutOffset, -12);
  EXPECT_EQ(list[1].PaperId, 701);
  EXPECT_EQ(driver::FieldText(list[1].Name, 32), u"B");

  // The result is the position to select next: the entry before the deleted one, 0 when the first
  // was deleted, and -1 once the list is empty.
  EXPECT_EQ(DeleteCustomPaper(list, 2), 1);
  EXPECT_EQ(DeleteCustomPaper(list, 0), 0);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(DeleteCustomPaper(list, 0), 0);
  EXPECT_EQ(DeleteCustomPaper(list, 0), -1);
}

TEST(CustomPaperEditTest, NamesOfDataFilePapersAndListNames) {
  driver::fixtures::TableStrings texts{driver::fixtures::Rz240Texts()};
  auto data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
  ASSERT_TRUE(data);
  EXPECT_TRUE(NameOfDataFilePaper(*data, u"80 X 297 MM"));
  EXPECT_FALSE(NameOfDataFilePaper(*data, u"80 x 297"));
  const CustomPaperList list{Paper(700, u"Ticket")};
  EXPECT_FALSE(CanRegister(list, u""));
  EXPECT_FALSE(CanRegister(list, u"Ticket"));
  // List names are compared with regard to case, so this one counts as new.
  EXPECT_TRUE(CanRegister(list, u"ticket"));
}

}  // namespace
}  // namespace rz::ui
