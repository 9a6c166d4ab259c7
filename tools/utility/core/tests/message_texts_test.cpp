/*
 * Checks which text a result code turns into, using an English table that the fixture loads from
 * an empty in-memory store. Text wraps the call, and its caller argument serves either as an
 * insert in a message or as the whole result, depending on the code.
 */
#include <gtest/gtest.h>

#include "memory_profile_files.h"
#include "message_texts.h"

namespace rz::utility {
namespace {

class MessageTextsTest : public ::testing::Test {
 protected:
  MessageTextsTest() : english(LoadLanguageTexts(files, {u"C:\\U", false, 2})) {}
  std::u16string Text(int32_t code, std::u16string_view caller = u"", int osKind = 6) {
    return MessageTextForCode({english, 0, osKind}, code, caller);
  }
  // Must stay ahead of english: members are built in the order of declaration, and the constructor
  // loads english from files.
  testing::MemoryProfileFiles files;
  UiTextTable english;
};

TEST_F(MessageTextsTest, ErrorCodesGiveTheirTexts) {
  struct Case {
    int32_t code;
    std::u16string text;
  };
  // Codes -40 and -11 give Japanese texts even with the English table, and 0 hands back the
  // caller's text.
  const Case cases[] = {
      {-30, u"An error occurred while communicating with the printer.\n\nError code:\t002"},
      {-40, u"何らかのエラーが発生しました。"},
      {-11, u"ポートクローズエラー"},
      {-3, u"Either the IP address has not been inputted,\nor an invalid value has been inputted.\n\n"
           u"Please verify the IP address."},
      {-1, u"The Thermal Printer Utility is already running."},
      {-52, u"Warning: Insufficient resources. Please exit other applications."},
      {0x1040000, u"An error was found in the information acquired from the printer.\nPlease verify that "
                  u"the model of the printer you are using matches\nthe [Printer Name] set with the utility."
                  u"\n\nLocation of error:\tPrint\nError type:\t\tData error."},
      {0x4010000, u"An error occurred while communicating with the printer.\n\nError code:\t004"},
      {5, u"Access to the specified disk or folder was denied.\nPlease select a different save location."},
      {0, u"caller"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.code, u"caller"), c.text) << c.code;
}

TEST_F(MessageTextsTest, CallerTextFillsFileMessagesAndCode19OnOlderWindows) {
  EXPECT_EQ(Text(-51, u"a.bmp").substr(0, 26), u"The specified file (a.bmp)");
  // Code 19 depends on the system kind: 5 returns the caller's text, 6 the message for the code.
  EXPECT_EQ(Text(19, u"mine", 5), u"mine");
  EXPECT_EQ(Text(19, u"mine", 6).substr(0, 16), u"The specified di");
}

TEST_F(MessageTextsTest, ComposedTextsStayWithinTheirBuffer) {
  const std::u16string caller(2000, u'x');
  // The 2000 characters are cut to 511 both when inserted into a message and when returned alone.
  EXPECT_EQ(Text(-50, caller).size(), 511u);
  EXPECT_EQ(Text(0, caller).size(), 511u);
  // A placeholder without an argument becomes empty, and a doubled percent sign becomes one.
  EXPECT_EQ(FormatText(u"%s and %s %%", {u"a"}), u"a and  %");
}

}  // namespace
}  // namespace rz::utility
