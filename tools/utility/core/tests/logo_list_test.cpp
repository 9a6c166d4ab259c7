/*
 * Exercises the logo list from saving it to an INI-style file and loading it back to mending keys,
 * sorting and classifying paths. The fixture holds an in-memory profile store, a table of picture
 * sizes and a queue of user answers, and Load hands these to LoadLogoList through two callbacks
 * that log each path measured and each notice raised. A loading test therefore puts keys and sizes
 * in place first, loads, then compares the list with the logs. The logs add up across loads, so a
 * test that loads twice either clears them or counts on the sum.
 */
#include "logo_list.h"

#include <gtest/gtest.h>

#include "memory_profile_files.h"

namespace rz::utility {
namespace {

// Remembers the order of the writes.
class RecordingFiles : public testing::MemoryProfileFiles {
 public:
  // Logs the key before passing the write on, so removals, which arrive with an empty optional,
  // are recorded as well as stores.
  bool Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
             const std::optional<std::u16string>& value) override {
    written.emplace_back(key);
    return MemoryProfileFiles::Write(path, section, key, value);
  }
  std::vector<std::u16string> written;
};

const std::u16string kList = u"C:\\U\\logos.flr";
const std::u16string kDefault = u"C:\\U\\Zenqutyl.dat";

LogoEntry Entry(std::u16string path, uint16_t key, uint32_t size, bool checked = true) {
  LogoEntry entry;
  entry.path = std::move(path);
  // The offset is taken from entry.path because the parameter has already been moved from here.
  // Deriving it keeps it in step with the path for any test name.
  entry.nameOffset = LogoNameOffset(entry.path);
  entry.key = key;
  entry.size = size;
  entry.checked = checked;
  return entry;
}

struct Notice {
  LogoLoadNotice notice;
  int code;
  std::u16string text;
};

class LogoListTest : public ::testing::Test {
 protected:
  // Gives nullopt when the file is refused as a list, but an empty vector when the list was read
  // and no entry was kept. Tests rely on that difference.
  std::optional<std::vector<LogoEntry>> Load(const std::u16string& path, LogoLoadRules rules = {}) {
    return LoadLogoList(
        files, path, rules,
        [this](const LogoListRecord& record, uint32_t& size) {
          // Logged before the lookup, so a measurement that fails counts as an attempt too.
          measured.push_back(record.path);
          const auto found = sizes.find(record.path);
          // A path without an entry in sizes plays a picture that cannot be measured. The size is
          // left untouched, and -50 turns up as the code of the notice.
          if (found == sizes.end()) return -50;
          size = found->second;
          return 0;
        },
        [this](LogoLoadNotice notice, int code, std::u16string_view text) {
          // The text arrives as a view, so it is copied to outlive the callback.
          notices.push_back({notice, code, std::u16string(text)});
          if (answers.empty()) return true;
          const bool ok = answers.front();
          answers.erase(answers.begin());
          return ok;
        });
  }
  // Writes three keys of entry n and leaves out its DTLEN, COLOR and GRADATION keys, so loads
  // built on it run with those absent. The number works for n from 1 to 99: 7 gives 007 and 61
  // gives 061. From 100 on, the tens character would no longer be a digit.
  void PutEntry(const std::u16string& path, int n, const std::u16string& file, const std::u16string& key,
                const std::u16string& check = u"TRUE") {
    const std::u16string three = (n < 10 ? u"00" : u"0") + std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
    const std::u16string digits = n < 10 ? three : u"0" + std::u16string{static_cast<char16_t>(u'0' + n / 10),
                                                                         static_cast<char16_t>(u'0' + n % 10)};
    files.Put(path, kLogoListSection, u"CHECK" + digits, check);
    files.Put(path, kLogoListSection, u"FILE_" + digits, file);
    files.Put(path, kLogoListSection, u"KEYCD" + digits, key);
  }

  RecordingFiles files;
  std::map<std::u16string, uint32_t> sizes;
  std::vector<std::u16string> measured;
  std::vector<Notice> notices;
  std::vector<bool> answers;  // OK or Cancel in turn; OK once they run out
};

TEST_F(LogoListTest, NewFileStartIsThirtyBytes) {
  const auto start = NewLogoListStart();
  // An ASSERT, because the indexing below needs the full length. The 30 bytes are a two-byte
  // UTF-16 little-endian mark and 14 code units; unit n starts at 2 + 2n, which puts the carriage
  // return, unit 12, at 26 and the line feed, unit 13, at 28.
  ASSERT_EQ(start.size(), 30u);
  EXPECT_EQ(start[0], 0xFF);
  EXPECT_EQ(start[1], 0xFE);
  EXPECT_EQ(start[2], '[');
  EXPECT_EQ(start[26], '\r');
  EXPECT_EQ(start[28], '\n');
}

TEST_F(LogoListTest, SavedListWritesItsKeysInOrderAndLoadsBack) {
  std::vector<LogoEntry> entries{Entry(u"C:\\logos\\a;1.bmp", 0x2020, 674), Entry(u"D:\\b.bmp", 0x7E7E, 30, false)};
  entries[1].twoColours = 1;
  ASSERT_TRUE(WriteLogoList(files, kList, entries, u"2", u"16"));
  // The count comes first, then six keys for each entry in turn. GRADATION carries a two-digit
  // number where the other keys carry three digits, so the names cannot all be built the same way.
  const std::vector<std::u16string> order{u"CNT",      u"CHECK001", u"FILE_001", u"DTLEN001", u"KEYCD001",
                                          u"COLOR001", u"GRADATION01", u"CHECK002", u"FILE_002", u"DTLEN002",
                                          u"KEYCD002", u"COLOR002", u"GRADATION02"};
  EXPECT_EQ(files.written, order);
  EXPECT_EQ(files.Read(kList, kLogoListSection, u"KEYCD002", 521), u"7E7E");
  EXPECT_EQ(files.Read(kList, kLogoListSection, u"DTLEN001", 521), u"674");
  EXPECT_EQ(files.Read(kList, kLogoListSection, u"GRADATION02", 521), u"2");

  // Loading measures the pictures again, so both paths need a size here. Without one, the load
  // would raise a -50 notice and drop the entry.
  sizes = {{u"C:\\logos\\a;1.bmp", 674}, {u"D:\\b.bmp", 30}};
  // The two-colour mark of the second entry survives only because the rules say that the model has
  // two colours.
  const auto loaded = Load(kList, {.twoColourModel = true});
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_EQ((*loaded)[0].path, u"C:\\logos\\a;1.bmp");  // a ";" stays in a path
  EXPECT_EQ((*loaded)[0].FileName(), u"a;1.bmp");
  EXPECT_TRUE((*loaded)[0].checked);
  EXPECT_FALSE((*loaded)[1].checked);
  EXPECT_EQ((*loaded)[1].key, 0x7E7E);
  EXPECT_EQ((*loaded)[1].twoColours, 1u);
  EXPECT_TRUE(notices.empty());
}

TEST_F(LogoListTest, ShorterListRemovesTheFormerEntriesKeys) {
  ASSERT_TRUE(WriteLogoList(files, kList, std::vector{Entry(u"a.bmp", 0x2020, 1), Entry(u"b.bmp", 0x2021, 1)},
                            u"2", u"16"));
  // The store keeps any key that nobody removes, so the second save has to delete entry 2
  // explicitly. The checks below take one key with a three-digit number and the one with two
  // digits, to cover both ways of naming.
  ASSERT_TRUE(WriteLogoList(files, kList, std::vector{Entry(u"a.bmp", 0x2020, 1)}, u"2", u"16"));
  EXPECT_EQ(ReadLogoListCount(files, kList), 1);
  EXPECT_FALSE(files.Read(kList, kLogoListSection, u"FILE_002", 521));
  EXPECT_FALSE(files.Read(kList, kLogoListSection, u"GRADATION02", 521));
}

TEST_F(LogoListTest, ValuesAreReadByTheirRules) {
  files.Put(kList, kLogoListSection, u"CNT", u"1 ; one");
  // Trailing spaces drop off the path, the key takes the hex digits 2a2b in small letters and
  // ignores the zz after them, and a lower-case false clears the check.
  PutEntry(kList, 1, u"C:\\x.bmp  ", u"2a2bzz", u"false");
  files.Put(kList, kLogoListSection, u"COLOR001", u"yes");
  files.Put(kList, kLogoListSection, u"GRADATION01", u"16");
  const LogoListRecord record = ReadLogoListRecord(files, kList, 1, false);
  EXPECT_FALSE(record.checked);
  EXPECT_EQ(record.path, u"C:\\x.bmp");
  EXPECT_EQ(record.key, 0x2A2B);
  EXPECT_FALSE(record.twoColours);  // a model without two colours
  // The same stored "yes" now counts, since only the last argument, the model's ability to print
  // two colours, has changed.
  EXPECT_TRUE(ReadLogoListRecord(files, kList, 1, true).twoColours);
  EXPECT_TRUE(record.sixteenLevels);
  EXPECT_EQ(ReadLogoListCount(files, kList), 1);
}

TEST_F(LogoListTest, FileWithoutEntriesLeavesTheListAndNamesOnlyASettingFile) {
  files.Put(kList, kLogoListSection, u"CNT", u"0");
  // Makes the file exist without any key, so its count is missing rather than 0.
  files.Touch(kDefault);
  EXPECT_FALSE(Load(kList));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].notice, LogoLoadNotice::kNotAList);
  // The notice names the file without its folder.
  EXPECT_EQ(notices[0].text, u"logos.flr");
  EXPECT_FALSE(Load(kDefault));
  // The log was not cleared in between, so a count still at 1 shows that the second load was
  // refused silently.
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(LogoListTest, SixtyFirstEntryEndsTheLoad) {
  files.Put(kList, kLogoListSection, u"CNT", u"61");
  for (int n = 1; n <= 61; ++n) {
    // Gives each n its own path: the capital letter steps every 26 entries and the small one on
    // each entry. For n = 61 that is 61 / 26 = 2 and 61 % 26 = 9, hence pCj.bmp. The keys, in
    // contrast, are all the same.
    const std::u16string file = u"C:\\p" + std::u16string(1, static_cast<char16_t>(u'A' + n / 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + n % 26)) + u".bmp";
    PutEntry(kList, n, file, u"2020");
    sizes[file] = 100;
  }
  const auto loaded = Load(kList);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), 60u);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].notice, LogoLoadNotice::kTooMany);
  // The 60 repeated keys were given the keys after 2020, each once, with one notice.
  EXPECT_EQ((*loaded)[0].key, 0x2020);
  // The first entry keeps its key and the later ones count up from it: entry index 59 is 0x3B, and
  // 0x2020 + 0x3B = 0x205B.
  EXPECT_EQ((*loaded)[59].key, 0x205B);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].notice, LogoLoadNotice::kKeysChanged);
}

TEST_F(LogoListTest, FailedEntriesAreSkippedOnOkAndEndTheLoadOnCancel) {
  files.Put(kList, kLogoListSection, u"CNT", u"3");
  PutEntry(kList, 1, u"C:\\a.bmp", u"2020");
  PutEntry(kList, 2, u"C:\\missing.bmp", u"2021");
  PutEntry(kList, 3, u"C:\\c.bmp", u"2022");
  // The second file has no size, so measuring it fails with -50. With no answers queued, the
  // notice is answered OK and the load goes on to the third entry.
  sizes = {{u"C:\\a.bmp", 10}, {u"C:\\c.bmp", 10}};
  auto loaded = Load(kList);
  ASSERT_EQ(loaded->size(), 2u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, -50);
  EXPECT_EQ(notices[0].text, u"C:\\missing.bmp");
  answers = {false};  // Cancel
  notices.clear();
  loaded = Load(kList);
  // Cancel keeps what was loaded before the failure: a.bmp stays and c.bmp is not added.
  EXPECT_EQ(loaded->size(), 1u);
}

TEST_F(LogoListTest, UserLoadStopsWhereTheCheckedEntriesExceedTheRemainingSpace) {
  files.Put(kList, kLogoListSection, u"CNT", u"3");
  PutEntry(kList, 1, u"C:\\a.bmp", u"2020");
  PutEntry(kList, 2, u"C:\\b.bmp", u"2021", u"FALSE");
  PutEntry(kList, 3, u"C:\\c.bmp", u"2022");
  sizes = {{u"C:\\a.bmp", 600}, {u"C:\\b.bmp", 5000}, {u"C:\\c.bmp", 500}};
  // Only checked entries use up space. a.bmp takes 600 of 1000, the unchecked b.bmp is kept
  // without counting its 5000, and c.bmp would bring the sum to 1100, so the load ends with two
  // entries.
  const auto user = Load(kList, {.userMode = true, .remaining = 1000});
  EXPECT_EQ(user->size(), 2u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].notice, LogoLoadNotice::kOverCapacity);
  notices.clear();
  // Outside user mode the remaining space is not applied, so the same list loads whole and without
  // a notice.
  EXPECT_EQ(Load(kList, {.userMode = false, .remaining = 1000})->size(), 3u);
  EXPECT_TRUE(notices.empty());
}

TEST_F(LogoListTest, DevicePathsAreRefusedAndOtherComputersAskedOnce) {
  files.Put(kList, kLogoListSection, u"CNT", u"4");
  PutEntry(kList, 1, u"\\\\.\\PhysicalDrive0", u"2020");
  PutEntry(kList, 2, u"\\\\server\\logos\\a.bmp", u"2021");
  // Forward slashes count as a network path too. The answer given for entry 2 also covers this
  // entry, so there is one question for both.
  PutEntry(kList, 3, u"//server/logos/b.bmp", u"2022");
  PutEntry(kList, 4, u"\\\\?\\C:\\c.bmp", u"2023");
  // The device path of entry 4 gets a size on purpose: only its kind of path can be the reason for
  // refusing it.
  sizes = {{u"\\\\server\\logos\\a.bmp", 1}, {u"//server/logos/b.bmp", 1}, {u"\\\\?\\C:\\c.bmp", 1}};
  auto loaded = Load(kList);
  ASSERT_EQ(loaded->size(), 2u);
  EXPECT_EQ(measured.size(), 2u);  // the device paths were never opened
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].code, -50);
  EXPECT_EQ(notices[1].notice, LogoLoadNotice::kOtherComputer);
  EXPECT_EQ(notices[2].code, -50);

  answers = {true, false};  // OK for the device path, No to other computers
  notices.clear();
  measured.clear();
  loaded = Load(kList);
  // Neither network entry is loaded or measured after No, yet the result is an empty list and not
  // nullopt.
  EXPECT_TRUE(loaded->empty());
  EXPECT_TRUE(measured.empty());
}

TEST_F(LogoListTest, FirstFreeKeySkipsRegisteredAndListedKeys) {
  std::vector<LogoEntry> entries;
  EXPECT_EQ(FirstFreeLogoKey({}, entries), 0x2020);
  entries.push_back(Entry(u"a.bmp", 0x2020, 1));
  EXPECT_EQ(FirstFreeLogoKey({}, entries), 0x2021);
  const std::vector<uint16_t> registered{0x2021, 0x2022};
  EXPECT_EQ(FirstFreeLogoKey(registered, entries), 0x2023);
  // Together with the 0x2020 already listed, this takes each low byte from 0x20 to 0x7E. The
  // search then has to carry into the high byte and start again at 0x20, which gives 0x2120.
  for (uint16_t low = 0x21; low <= 0x7E; ++low) entries.push_back(Entry(u"x.bmp", static_cast<uint16_t>(0x2000 | low), 1));
  EXPECT_EQ(FirstFreeLogoKey({}, entries), 0x2120);
}

TEST_F(LogoListTest, KeysOutOfRangeOrRepeatedGetFreeKeys) {
  // b.bmp has a high byte below 0x20, c.bmp repeats the key of a.bmp, and d.bmp has a low byte
  // above 0x7E. The first holder of a repeated key keeps it.
  std::vector<LogoEntry> entries{Entry(u"a.bmp", 0x2021, 1), Entry(u"b.bmp", 0x1F41, 1), Entry(u"c.bmp", 0x2021, 1),
                                 Entry(u"d.bmp", 0x2080, 1), Entry(u"e.bmp", 0x2020, 1)};
  const std::vector<uint16_t> registered{0x2022};
  EXPECT_EQ(MendLogoKeys(entries, registered), (std::vector<size_t>{1, 2, 3}));
  // The free keys start at 0x2023: 0x2020 belongs to e.bmp even though it comes last, 0x2021 to
  // a.bmp, and 0x2022 is registered.
  EXPECT_EQ(entries[1].key, 0x2023);
  EXPECT_EQ(entries[2].key, 0x2024);
  EXPECT_EQ(entries[3].key, 0x2025);
  EXPECT_EQ(entries[4].key, 0x2020);
}

TEST_F(LogoListTest, SortBySizeAscendingThenDescendingKeepsEachEntrysCheck) {
  std::vector<LogoEntry> entries{Entry(u"a.bmp", 0x2020, 300), Entry(u"b.bmp", 0x2021, 100, false),
                                 Entry(u"c.bmp", 0x2022, 200)};
  // Both bounds are inclusive indexes, so 0 and 2 cover all three entries. Column 2 is the size,
  // and the last argument picks ascending with 0 or descending with 1. Whole entries move, which
  // is how the check stays with its file.
  SortListItems(entries, 0, 2, LogoEntryGreater{2}, 0);
  EXPECT_EQ(entries[0].FileName(), u"b.bmp");
  EXPECT_FALSE(entries[0].checked);
  EXPECT_EQ(entries[2].FileName(), u"a.bmp");
  SortListItems(entries, 0, 2, LogoEntryGreater{2}, 1);
  EXPECT_EQ(entries[0].FileName(), u"a.bmp");
  EXPECT_EQ(entries[2].FileName(), u"b.bmp");
  EXPECT_FALSE(entries[2].checked);
  SortListItems(entries, 0, 2, LogoEntryGreater{0}, 0);  // the check column does not sort
  EXPECT_EQ(entries[0].FileName(), u"a.bmp");
}

TEST_F(LogoListTest, SortKindsCompareTheirColumns) {
  // The addresses first differ where one has '1' and the other '9', so as text the one ending in
  // 10 comes first; by number it would come second.
  std::vector<LanPrinterRecord> printers{{u"192.168.0.9", u"00:02", u""}, {u"192.168.0.10", u"00:01", u""}};
  SortListItems(printers, 0, 1, LanRecordGreater{0}, 0);
  EXPECT_EQ(printers[0].address, u"192.168.0.10");  // ordinal text order
  SortListItems(printers, 0, 1, LanRecordGreater{1}, 1);
  EXPECT_EQ(printers[0].mac, u"00:02");
  std::vector<uint16_t> keys{0x2120, 0x7E20, 0x2021};
  SortListItems(keys, 0, 2, KeyGreater{0}, 0);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x2021, 0x2120, 0x7E20}));
  // Capital B is 0x42 and small a is 0x61, so B.bmp goes ahead of a.bmp as well as b.bmp.
  std::vector<LogoEntry> entries{Entry(u"b.bmp", 1, 1), Entry(u"B.bmp", 2, 1), Entry(u"a.bmp", 3, 1)};
  SortListItems(entries, 0, 2, LogoEntryGreater{1}, 0);
  EXPECT_EQ(entries[0].FileName(), u"B.bmp");  // case-sensitive
}

TEST_F(LogoListTest, PathKinds) {
  EXPECT_EQ(ClassifyLogoPath(u"C:\\a.bmp"), LogoPathKind::kLocal);
  EXPECT_EQ(ClassifyLogoPath(u"a.bmp"), LogoPathKind::kLocal);
  EXPECT_EQ(ClassifyLogoPath(u"\\\\srv\\s\\a.bmp"), LogoPathKind::kUnc);
  EXPECT_EQ(ClassifyLogoPath(u"\\\\.\\COM1"), LogoPathKind::kDevice);
  EXPECT_EQ(ClassifyLogoPath(u"//?/C:/a.bmp"), LogoPathKind::kDevice);
  // A dot marks a device only when it is the whole first part of the path. A computer name that
  // merely begins with a dot stays a network path.
  EXPECT_EQ(ClassifyLogoPath(u"\\\\.hidden\\a.bmp"), LogoPathKind::kUnc);
  // Without a backslash the name starts after the drive's colon, at 2; otherwise it starts after
  // the last separator.
  EXPECT_EQ(LogoNameOffset(u"C:a.bmp"), 2);
  EXPECT_EQ(LogoNameOffset(u"C:\\d\\a.bmp"), 5);
}

}  // namespace
}  // namespace rz::utility
