/*
 * Turns a result code into the text of a message box. MessageTextForCode returns the caller's text
 * for zero and hands other codes to a short-lived Composer, which has one path for positive and
 * one for negative codes. Composer looks up message keys in the text table for the context's
 * language slot and joins the parts through FormatText. Texts from the table or the caller end up
 * at no more than 511 UTF-16 units, cut by Cap or by FormatText.
 */
#include "message_texts.h"

#include <array>
#include <map>

namespace rz::utility {
namespace {

constexpr size_t kComposedCapacity = 511;
constexpr std::u16string_view kGeneralError = u"何らかのエラーが発生しました。";

// Texts of negative codes that name one key.
const std::map<int32_t, std::u16string_view>& SingleKeyCodes() {
  // Built on the first call and kept until the program ends, so references and iterators into it
  // stay valid. Codes may share a key: -5 and -10 both give MSG_U_08.
  static const std::map<int32_t, std::u16string_view> codes{
      {-1, u"MSG_U_01"},  {-2, u"MSG_H_01"},  {-5, u"MSG_U_08"},  {-10, u"MSG_U_08"}, {-8, u"MSG_U_06"},
      {-13, u"ERR_9001"}, {-52, u"ERR_9001"}, {-14, u"MSG_U_05"}, {-19, u"MSG_P_03"}, {-21, u"ERR_0008"},
      {-22, u"ERR_0010"}, {-23, u"MSG_U_07"}, {-24, u"MSG_L_45"}, {-27, u"MSG_P_06"}, {-28, u"MSG_H_02"},
      {-32, u"MSG_U_11"}, {-33, u"MSG_U_11_1"}, {-34, u"MSG_U_11_2"}, {-35, u"MSG_U_11_3"},
      {-54, u"MSG_L_46"}};
  return codes;
}

// Texts that stay Japanese whatever the UI language.
const std::map<int32_t, std::u16string_view>& FixedTexts() {
  static const std::map<int32_t, std::u16string_view> codes{{-4, u"入力ファイルエラー"},
                                                            {-11, u"ポートクローズエラー"},
                                                            {-15, u"デバイスIDエラー"},
                                                            {-16, u"ステータオープンスエラー"},
                                                            {-17, u"ステータクローズスエラー"},
                                                            {-18, u"モデル名取得エラー"}};
  return codes;
}

class Composer {
 public:
  Composer(const MessageContext& context, std::u16string_view callerText)
      : context_(context), caller_(callerText) {}

  std::u16string Negative(int32_t code) const {
    // The fixed table is asked first, so a code entered in both tables would show the Japanese
    // text. The switch below sees only codes found in neither table.
    if (auto fixed = FixedTexts().find(code); fixed != FixedTexts().end()) return std::u16string(fixed->second);
    if (auto key = SingleKeyCodes().find(code); key != SingleKeyCodes().end()) return Cap(M(key->second));
    switch (code) {
      case -3: return FormatText(M(u"MSG_P_01"), {M(u"MSG_P_01_1")});
      case -20: return FormatText(M(u"MSG_P_05"), {M(u"MSG_P_01_1")});
      case -6: case -7: case -9: case -12: case -25: case -26:
        return FormatText(u"%s%s", {M(u"MSG_U_09"), M(u"MSG_U_09_1")});
      case -29: return CommunicationCode(u"001");
      case -30: return CommunicationCode(u"002");
      case -31: return CommunicationCode(u"003");
      case -50: return FormatText(M(u"MSG_L_18"), {caller_, M(u"MSG_L_18_1")});
      case -51: return FormatText(M(u"MSG_L_14"), {caller_, M(u"MSG_L_13_1")});
      case -53: return FormatText(M(u"MSG_L_13"), {caller_, M(u"MSG_L_13_1")});
      default: return std::u16string(kGeneralError);
    }
  }

  std::u16string Positive(int32_t code) const {
    switch (code) {
      case 5: return Cap(M(u"ERR_0022"));
      // The caller's text is shown only when osKind is exactly 5; any other value takes the
      // table's message.
      case 19: return context_.osKind == 5 ? Cap(caller_) : Cap(M(u"ERR_0020"));
      case 65: return Cap(M(u"ERR_0021"));
      default: return SettingsExchange(static_cast<uint32_t>(code));
    }
  }

 private:
  std::u16string_view M(std::u16string_view key) const { return context_.texts.Message(key, context_.slot); }

  std::u16string CommunicationCode(std::u16string_view number) const {
    // FormatText takes views, so the inner result needs a named string that lives until the outer
    // call has copied it.
    const std::u16string code = FormatText(M(u"MSG_U_10"), {number});
    return FormatText(u"%s%s", {M(u"MSG_U_09"), code});
  }

  // The code is a set of flags: one part tells the kind of failure, another the settings page. If
  // several kind bits are set, 0x40000 wins over 0x20000, and that over 0x8000. For example
  // 0x4008000 gives ERR_M_RECEIVE with the title under TAB01.
  std::u16string SettingsExchange(uint32_t code) const {
    const std::u16string_view type = code & 0x40000   ? M(u"ERR_M_DATA")
                                     : code & 0x20000 ? M(u"ERR_M_FORMAT")
                                     : code & 0x8000  ? M(u"ERR_M_RECEIVE")
                                                      : std::u16string_view{};
    // Without a kind bit the page is ignored and the general communication text with number 004 is
    // used.
    if (!(code & (0x40000 | 0x20000 | 0x8000))) return CommunicationCode(u"004");
    const std::u16string location = FormatText(M(u"MSG_S_05_1"), {AreaTitle(code), type});
    return FormatText(u"%s\n\n%s", {M(u"MSG_S_05"), location});
  }

  std::u16string_view AreaTitle(uint32_t code) const {
    static constexpr std::array<uint32_t, 5> kPageFlags{0x4000000, 0x2000000, 0x1000000, 0x800000, 0x400000};
    for (size_t tab = 0; tab < kPageFlags.size(); ++tab) {
      // The first flag in table order wins. 0x2000000 is at index 1, so the key becomes TAB02.
      // With no page flag the title is empty and its place in the template is filled with nothing.
      if (code & kPageFlags[tab]) {
        std::u16string key = u"TAB0";
        key += static_cast<char16_t>(u'1' + tab);
        return context_.texts.Text(kTabSections[tab], key, context_.slot);
      }
    }
    return {};
  }

  static std::u16string Cap(std::u16string_view text) {
    return std::u16string(text.substr(0, kComposedCapacity));
  }

  const MessageContext& context_;
  std::u16string_view caller_;
};

}  // namespace

// Placeholders without an argument vanish and surplus arguments are ignored. A doubled percent
// sign gives a single one, and any other percent sign is copied as it is: "%s 5%% %d" with the
// argument "A" gives "A 5% %d". Inserted arguments are not scanned again, so a percent sign inside
// them is kept.
std::u16string FormatText(std::u16string_view format, const std::vector<std::u16string_view>& args) {
  std::u16string text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      if (next < args.size()) text += args[next++];
      ++i;
    } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
      text += u'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  if (text.size() > kComposedCapacity) text.resize(kComposedCapacity);
  return text;
}

std::u16string MessageTextForCode(const MessageContext& context, int32_t code, std::u16string_view callerText) {
  const Composer composer(context, callerText);
  if (code == 0) return std::u16string(callerText.substr(0, kComposedCapacity));
  return code > 0 ? composer.Positive(code) : composer.Negative(code);
}

}  // namespace rz::utility
