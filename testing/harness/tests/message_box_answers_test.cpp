/*
 * Checks that boxes shown through win32::ShowMessageBox are answered and recorded by a
 * MessageBoxAnswers object. Queued answers are used up first, in order; after that the answer for
 * the others applies, which is IDOK until one is set. Each box is kept as caption and text, and
 * Lines gives both as one escaped line.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "message_box_answers.h"
#include "win32/message_box.h"

namespace rz::harness {
namespace {

int Show(const wchar_t* text) { return win32::ShowMessageBox(nullptr, text, L"Caption", MB_YESNO); }

TEST(MessageBoxAnswersTest, QueuedAnswersGoInOrderAndTheOthersGetTheirOwn) {
  MessageBoxAnswers boxes;
  boxes.Queue(IDNO);
  boxes.Queue(IDCANCEL);
  EXPECT_EQ(Show(L"first"), IDNO);
  EXPECT_EQ(Show(L"second\r\nline"), IDCANCEL);
  EXPECT_EQ(Show(L"third"), IDOK);
  boxes.AnswerOthersWith(IDYES);
  EXPECT_EQ(Show(L"fourth"), IDYES);
  boxes.Queue(IDNO);
  EXPECT_EQ(Show(L"fifth"), IDNO) << "queued after boxes were shown: the next box takes it";
  ASSERT_EQ(boxes.Boxes().size(), 5u);
  EXPECT_EQ(boxes.Boxes()[1].text, L"second\r\nline");
  EXPECT_EQ(boxes.Boxes()[1].caption, L"Caption");
  EXPECT_EQ(boxes.Lines()[1], "Caption|second\\r\\nline");
  boxes.Clear();
  EXPECT_TRUE(boxes.Boxes().empty());
  // Clear dropped the recorded boxes but not the answer for the others.
  EXPECT_EQ(Show(L"sixth"), IDYES);
  EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"sixth"});
}

// A caption holding the record's separators stays one box, and each part comes back whole.
TEST(MessageBoxAnswersTest, SeparatorsInCaptionAndTextAreKeptApart) {
  MessageBoxAnswers boxes;
  boxes.Queue(IDNO);
  boxes.Queue(IDCANCEL);
  EXPECT_EQ(win32::ShowMessageBox(nullptr, L"a|b \\n C:\\x\\", L"Cap|tion\nsecond\\", MB_YESNO), IDNO);
  EXPECT_EQ(Show(L"next"), IDCANCEL) << "the first box took more than one line";
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"Cap|tion\nsecond\\");
  EXPECT_EQ(boxes.Boxes()[0].text, L"a|b \\n C:\\x\\");
  // A bar is escaped in the caption only: the first bare bar ends the caption, so those in the
  // text can stay.
  EXPECT_EQ(boxes.Lines()[0], "Cap\\|tion\\nsecond\\\\|a|b \\\\n C:\\\\x\\\\");
}

}  // namespace
}  // namespace rz::harness
