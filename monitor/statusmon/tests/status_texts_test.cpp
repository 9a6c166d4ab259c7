#include "status_texts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rz::zenqstm {
namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

struct TextCase {
  int code;
  int icon;
  int trayIcon;
  const char16_t* textStart;
  const char16_t* statusLine;
  bool okEnabled;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.code; }

class StatusTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StatusTextTest, IconTextStatusLineAndOk) {
  const TextCase& c = GetParam();
  const StatusText s = FormatStatusText(c.code);
  EXPECT_EQ(s.icon, c.icon);
  EXPECT_EQ(TrayIconFor(c.code), c.trayIcon);
  EXPECT_EQ(s.text.rfind(c.textStart, 0), 0u) << Narrow(s.text);
  EXPECT_EQ(s.statusLine, c.statusLine) << Narrow(s.statusLine);
  EXPECT_EQ(s.okEnabled, c.okEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, StatusTextTest,
    ::testing::Values(TextCase{0, 199, 199, u"[0000 Online]", u"Online...", true},
                      TextCase{2, 199, 199, u"[0002 Printing]\r\n\r\nNote:", u"Printing...", true},
                      TextCase{100, 211, 211, u"[Obtaining information]", u"Obtaining information...", true},
                      TextCase{200, 211, 211, u"[0200 Offline]\r\n", u"Offline", true},
                      TextCase{202, 211, 211, u"[0202 Paper near end]\r\n", u"Paper near end", true},
                      TextCase{150, 213, 213, u"[0150 プリンタ異常]\r\n", u"プリンタ異常", true},
                      TextCase{301, 212, 212, u"[0301 Cover open]\r\n", u"Cover open", true},
                      TextCase{302, 212, 212, u"[0302 Paper end]\r\n", u"Paper end", true},
                      TextCase{305, 212, 212, u"[0305 Cutter jam]\r\n", u"Cutter jam", true},
                      TextCase{399, 213, 213, u"[0399 プリンタ異常]", u"プリンタ異常", true},
                      TextCase{402, 213, 213, u"[0402 プリンタ異常]\r\nプリンタで異常が発生しました。", u"プリンタ異常",
                               false},
                      TextCase{405, 213, 213, u"[0405 プリンタ異常]", u"プリンタ異常", true},
                      TextCase{500, 213, 213, u"[0500 Data error]\r\n", u"Data error", true},
                      TextCase{700, 226, 226, u"[0700 Hardware error]\r\n", u"Hardware error", false},
                      TextCase{701, 213, 213, u"[0701 プリンタ異常]", u"プリンタ異常", true},
                      TextCase{710, 213, 213, u"[0710 プリンタ異常]", u"プリンタ異常", false},
                      TextCase{1234, 213, 213, u"[1234 システムエラー]\r\nシステムエラーが発生しました。",
                               u"システムエラー", true},
                      TextCase{650, 213, 213, u"[ 650 システムエラー]", u"システムエラー", true},
                      TextCase{1500, 213, 213, u"[1500 Communication error]\r\n", u"Communication error", false},
                      TextCase{1900, 213, 213, u"[1900 メモリ不足]\r\nメモリ不足が発生しました。", u"メモリ不足", true}));

TEST(StatusTextTest, FullTextsWithTheirNotes) {
  EXPECT_EQ(FormatStatusText(301).text,
            u"[0301 Cover open]\r\nThe cover is open.\r\n<Operating procedure>\r\nClose the cover.\r\n"
            u"Note: To stop printing, click the [Cancel] button, and\r\n      then turn off and on the printer "
            u"power.\r\n      If you do not turn off and on the printer power after\r\n      cancelling printing, it "
            u"leads to faulty printing and\r\n      communication problems.");
  const std::u16string headHot = FormatStatusText(303).text;
  EXPECT_NE(headHot.find(u"faulty printing and \r\n      communication problems."), std::u16string::npos);
  const std::u16string end = u"\r\n      communication problems may also occur.";
  const std::u16string communication = FormatStatusText(1500).text;
  EXPECT_EQ(communication.substr(communication.size() - end.size()), end);
}

TEST(StatusTextTest, CancelIsTheDefaultButtonForUnrecoverableCodes) {
  for (int code : {500, 700, 1500}) EXPECT_TRUE(CancelIsDefaultFor(code)) << code;
  for (int code : {0, 2, 302, 1900}) EXPECT_FALSE(CancelIsDefaultFor(code)) << code;
}

}  // namespace
}  // namespace rz::zenqstm
