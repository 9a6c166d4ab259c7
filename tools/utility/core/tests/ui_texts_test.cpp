/*
 * Checks how the UI text table combines built-in texts with language files that exist in memory
 * alone. Each test puts keys into the fixture's file store, calls Load, and then asks the finished
 * table for names, texts, messages, widths and slots. The store has to be filled before Load,
 * because the table is built once and does not follow later changes to the files.
 */
#include <gtest/gtest.h>

#include "builtin_texts.h"
#include "memory_profile_files.h"
#include "ui_texts.h"

namespace rz::utility {
namespace {

const std::u16string kFolder = u"C:\\Utility";
// These paths must match the loader's own folder and file names letter for letter, or a test would
// silently see the built-in texts instead of its file.
const std::u16string kEnglishFile = kFolder + u"\\Language\\Setting_EN.dat";
const std::u16string kFrenchFile = kFolder + u"\\Language\\Setting_FR.dat";
const std::u16string kJapaneseFile = kFolder + u"\\Language\\Setting_JP.dat";

class UiTextsTest : public ::testing::Test {
 protected:
  // The defaults select built-in English and variant 2, which names no Chinese variant. Every call
  // builds a fresh table from whatever the store holds at that moment.
  UiTextTable Load(bool japanese = false, int chineseVariant = 2) {
    return LoadLanguageTexts(files, {kFolder, japanese, chineseVariant});
  }
  testing::MemoryProfileFiles files;
};

// Even with nothing on disk the table has one slot, so slot 0 is always usable. The second half
// repeats this for a Japanese region, which also brings its own label suffix and column widths.
TEST_F(UiTextsTest, WithoutLanguageFilesOneSlotHoldsTheBuiltInLanguage) {
  const UiTextTable english = Load();
  EXPECT_EQ(english.SlotCount(), 1);
  EXPECT_EQ(english.Slot(0).name, u"English");
  EXPECT_EQ(english.Text(u"MainDlg", u"LABEL01", 0), u"Thermal Printer Utility");
  EXPECT_EQ(english.Text(u"PortSetDlg", u"LABEL01", 0), u"Thermal Printer Utility - Printer Name and Port Settings");
  EXPECT_EQ(english.Message(u"MSG_NONE", 0), u"None");
  EXPECT_EQ(english.Slot(0).manualPath, kFolder + u"\\Language\\RZ240_UtilityGuide_en.pdf");
  EXPECT_EQ(english.LogoColumnWidth(1, 0), 126);

  const UiTextTable japanese = Load(true);
  EXPECT_EQ(japanese.Slot(0).name, u"日本語");
  EXPECT_EQ(japanese.Text(u"MainDlg", u"BUTTUN07", 0), u"終了(&X)");
  EXPECT_EQ(japanese.Message(u"MSG_NONE", 0), u"なし");
  EXPECT_EQ(japanese.LabelSuffix(0), u"：");
  EXPECT_EQ(japanese.LogoColumnWidth(1, 0), 178);
}

TEST_F(UiTextsTest, EveryBuiltInTextHasBothLanguagesAndFilterPatternsSurviveTheirNul) {
  for (const BuiltInText& text : BuiltInTexts()) {
    // This key is the one text that must be blank in both languages. Comparing empty() with the
    // flag catches a missing translation elsewhere and an unexpected text here.
    const bool deliberatelyBlank = text.key == u"INF_VERSION_OTH";
    EXPECT_EQ(text.english.empty(), deliberatelyBlank) << std::string(text.key.begin(), text.key.end());
    EXPECT_EQ(text.japanese.empty(), deliberatelyBlank) << std::string(text.key.begin(), text.key.end());
  }
  const UiTextTable table = Load();
  const std::u16string_view filter = table.Message(u"FILEMASK240", 0);
  // A file filter holds a description and a pattern separated by a NUL. Text built from a plain C
  // string would stop at that NUL and lose the pattern, so the part behind it is checked on its
  // own.
  ASSERT_NE(filter.find(u'\0'), std::u16string_view::npos);
  EXPECT_EQ(filter.substr(filter.find(u'\0') + 1), u"*.ffh");
}

// The French file is the first one found and therefore takes slot 0, where the built-in English
// already lies. Keys it has replace the English ones, and keys it lacks keep them.
TEST_F(UiTextsTest, OnlyAFrenchFileReplacesTheBuiltInTextsKeyByKey) {
  files.Put(kFrenchFile, u"COUNTRY", u"LANGUAGE", u"Français");
  files.Put(kFrenchFile, u"MainDlg", u"LABEL02", u"Imprimante ; commentaire");
  // The stored value holds a backslash followed by the letter n. Messages are read in mode 1,
  // which turns that pair into a line break.
  files.Put(kFrenchFile, u"MSG Data", u"MSG_U_01", u"Déjà lancé.\\nFin.");
  files.Put(kFrenchFile, u"MainDlg", u"LABEL03", u"Port\\nLAN");
  files.Put(kFrenchFile, u"MANUAL", u"FILENAME", u"guide.pdf");
  const UiTextTable table = Load();
  EXPECT_EQ(table.SlotCount(), 1);
  EXPECT_EQ(table.Slot(0).name, u"Français");
  EXPECT_EQ(table.Text(u"MainDlg", u"LABEL02", 0), u"Imprimante");
  EXPECT_EQ(table.Text(u"MainDlg", u"LABEL03", 0), u"Port\\nLAN");  // escapes only in mode-1 sections
  EXPECT_EQ(table.Message(u"MSG_U_01", 0), u"Déjà lancé.\nFin.");
  EXPECT_EQ(table.Message(u"MSG_U_02", 0).substr(0, 6), u"A file");  // missing: built-in English
  EXPECT_EQ(table.Slot(0).manualPath, kFolder + u"\\Language\\guide.pdf");
}

// Slots follow the loader's catalogue order, not the order of the Put calls: English 0, French 1,
// Japanese 2. Built-in texts fill slot 0 alone, so a gap in a later language reads as empty, not
// as English.
TEST_F(UiTextsTest, LaterLanguagesTakeTheirOwnSlotsWithEmptyTextsWhereKeysAreMissing) {
  files.Put(kEnglishFile, u"COUNTRY", u"LANGUAGE", u"English");
  files.Put(kFrenchFile, u"COUNTRY", u"LANGUAGE", u"Français");
  files.Put(kJapaneseFile, u"COUNTRY", u"LANGUAGE", u"日本語");
  files.Put(kJapaneseFile, u"MSG Data", u"MSG_U_01", u"起動済み");
  const UiTextTable table = Load();
  ASSERT_EQ(table.SlotCount(), 3);
  EXPECT_EQ(table.FindSlot(u"FRANÇAIS"), -1);  // only A-Z fold
  EXPECT_EQ(table.FindSlot(u"fRANçAIS"), 1);
  EXPECT_EQ(table.FindSlot(u"Français"), 1);
  EXPECT_EQ(table.JapaneseSlot(), 2);
  EXPECT_EQ(table.LabelSuffix(2), u"：");
  EXPECT_EQ(table.LabelSuffix(1), u"");
  EXPECT_EQ(table.Message(u"MSG_U_01", 1), u"");  // French lacks it
  EXPECT_EQ(table.Message(u"MSG_U_01", 2), u"起動済み");
  EXPECT_EQ(table.Message(u"MSG_U_01", 0), u"The Thermal Printer Utility is already running.");
  EXPECT_EQ(table.Slot(2).manualPath, kFolder + u"\\Language\\RZ240_UtilityGuide_ja.pdf");
}

TEST_F(UiTextsTest, LogoSectionSkipsGradationKeysAndReadsColumnWidths) {
  files.Put(kEnglishFile, u"LogoSetDlg", u"LABEL11", u"gradation");
  files.Put(kEnglishFile, u"LogoSetDlg", u"LABEL06", u"Registered");
  // Columns 1 and 3 hold unusable widths, 0 and x, and fall back to the English defaults 126 and
  // 58. The other three are taken as written.
  files.Put(kEnglishFile, u"LogoSetDlg", u"LIST07", u"10,0,30,x,50");
  files.Put(kEnglishFile, u"MSG Data", u"MSG_L_46", u"replaced");
  const UiTextTable table = Load();
  EXPECT_EQ(table.Text(u"LogoSetDlg", u"LABEL06", 0), u"Registered");
  EXPECT_EQ(table.Text(u"LogoSetDlg", u"LABEL11", 0), u"");
  const int expected[] = {10, 126, 30, 58, 50};
  for (int column = 0; column < 5; ++column) EXPECT_EQ(table.LogoColumnWidth(column, 0), expected[column]);
  EXPECT_NE(table.Message(u"MSG_L_46", 0), u"replaced");
}

TEST_F(UiTextsTest, TabTextsAndTheLanguageSpecChoicesFollowTheChineseVariant) {
  files.Put(kEnglishFile, u"Print", u"TAB03CMB02", u"Vitesse");
  // The second combo of the Print tab has 13 choices, so this key is the last one the loader asks
  // for there.
  files.Put(kEnglishFile, u"Print", u"CMB02ITEM13", u"220 mm/s");
  const UiTextTable traditional = Load(false, 1);
  EXPECT_EQ(traditional.Text(u"Print", u"TAB03", 0), u"Print");
  EXPECT_EQ(traditional.Text(u"Print", u"TAB03CMB02", 0), u"Vitesse");
  EXPECT_EQ(traditional.Text(u"Print", u"CMB02ITEM13", 0), u"220 mm/s");
  EXPECT_EQ(traditional.Text(u"Print", u"CMB04ITEM04", 0), u"TraditionalChinese");
  // The English file has no CMB04ITEM04, so the choice placed for the variant stays visible.
  EXPECT_EQ(Load(false, 0).Text(u"Print", u"CMB04ITEM04", 0), u"SimplifiedChinese");
  EXPECT_EQ(Load(true).Text(u"Memory Switch 1", u"TAB01", 0), u"メモリスイッチ 1");
}

// Both values are longer than their limits: 200 units shrink to the 60 of a button, 900 to the 450
// of a message.
TEST_F(UiTextsTest, OverlongValuesAreCutToTheirCapacity) {
  files.Put(kEnglishFile, u"MainDlg", u"BUTTUN01", std::u16string(200, u'b'));
  files.Put(kEnglishFile, u"MSG Data", u"MSG_U_01", std::u16string(900, u'm'));
  const UiTextTable table = Load();
  EXPECT_EQ(table.Text(u"MainDlg", u"BUTTUN01", 0).size(), 60u);
  EXPECT_EQ(table.Message(u"MSG_U_01", 0).size(), 450u);
}

}  // namespace
}  // namespace rz::utility
