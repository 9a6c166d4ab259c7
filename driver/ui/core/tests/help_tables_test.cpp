// Help topics per page and pop-up texts per control.
#include <gtest/gtest.h>

#include "help_tables.h"

namespace rz::ui {
namespace {

// Checks two fixed lookups, the help topic of a page number and the pop-up text id of a control on
// a page, including the results for pages and controls without an entry.
TEST(HelpTablesTest, TopicsPerPageWithThePanelsSharingTheBarcodeTopic) {
  EXPECT_EQ(HelpTopic(1), "02papertab.htm");
  EXPECT_EQ(HelpTopic(6), "40custompapertab.htm");
  EXPECT_EQ(HelpTopic(1300), "1_6PaperCutDlg.htm");
  for (int panel : {4, 12, 13, 90, 102, 1400}) EXPECT_EQ(HelpTopic(panel), "26barcodetab.htm");
  EXPECT_TRUE(HelpTopic(10).empty());
}

TEST(HelpTablesTest, PopupTextsByFirstMatchAndZeroOtherwise) {
  EXPECT_EQ(PopupTextId(1, 1209), 100007);
  EXPECT_EQ(PopupTextId(6, 1527), 100070);
  EXPECT_EQ(PopupTextId(6, 122), 100038);
  EXPECT_EQ(PopupTextId(99, 1073), 100051);
  EXPECT_EQ(PopupTextId(1300, 2), 100077);
  EXPECT_EQ(PopupTextId(12, 78), 100025);
  // The optional third argument picks another text for the same page and control; without it,
  // control 78 gives 100025.
  EXPECT_EQ(PopupTextId(12, 78, 12), 100073);
  EXPECT_EQ(PopupTextId(12, 79, 18), 100074);
  EXPECT_EQ(PopupTextId(12, 1404, 15), 100045);
  EXPECT_EQ(PopupTextId(6, 9999), 0);
  EXPECT_EQ(PopupTextId(10, 12), 0);
}

}  // namespace
}  // namespace rz::ui
