/*
 * Turns a numeric status code into what the status window shows: icon, message, short status line
 * and the state of the OK button. FormatStatusText takes the icon and message from Lookup, then
 * derives the short line from the finished message, so the bracketed heading of each text is also
 * data. Codes without a text of their own get a generic message with the number put in. The tray
 * icon and the default button are chosen by separate functions that test the code again, so a new
 * code may need an entry in several places.
 */
#include "status_texts.h"

#include <cstdio>

namespace rz::zenqstm {
namespace {

// Lines end in \r\n because the texts go into a Windows edit control, which does not break a line
// at \n alone. The indentation is made of blanks in the text itself.
constexpr char16_t kStopNote[] =
    u"Note: To stop printing, click the [Cancel] button, and\r\n"
    u"      then turn off and on the printer power.\r\n"
    u"      If you do not turn off and on the printer power after\r\n"
    u"      cancelling printing, it leads to faulty printing and\r\n"
    u"      communication problems.";
// The same note with a blank before the line break of its fourth line.
constexpr char16_t kStopNoteB[] =
    u"Note: To stop printing, click the [Cancel] button, and\r\n"
    u"      then turn off and on the printer power.\r\n"
    u"      If you do not turn off and on the printer power after\r\n"
    u"      cancelling printing, it leads to faulty printing and \r\n"
    u"      communication problems.";

// Texts that are followed by a stop note end with a line break, so that the note starts on a line
// of its own. Those shown alone, such as kOffline, need none.
constexpr char16_t kPrinting[] = u"[0002 Printing]\r\n\r\n";
constexpr char16_t kOffline[] = u"[0200 Offline]\r\nThe printer is offline.\r\nCheck the printer status.";
constexpr char16_t kNearEnd[] =
    u"[0202 Paper near end]\r\nPrepare to restock the printer with new paper.\r\nHow to replace the paper:\r\n"
    u"1. Open the cover, remove the remaining paper in the \r\n   printer, and then load the new paper.\r\n"
    u"2. Close the cover.\r\n";
constexpr char16_t kCoverOpen[] = u"[0301 Cover open]\r\nThe cover is open.\r\n<Operating procedure>\r\nClose the cover.\r\n";
constexpr char16_t kPaperEnd[] =
    u"[0302 Paper end]\r\nThe printer is out of paper.\r\n<Operating procedure>\r\n"
    u"1. Open the cover, remove the paper core, and then load\r\n   the new paper.\r\n2. Close the cover.\r\n";
constexpr char16_t kHeadHot[] =
    u"[0303 Head hot]\r\nThe print head is very hot.\r\n<Operating procedure>\r\n"
    u"Wait until the head temperature drops sufficiently.\r\n";
constexpr char16_t kLayout[] =
    u"[0304 Paper layout error]\r\nDetection error between labels or black mark.\r\nPaper layout is not matched.\r\n"
    u"Confirm that the paper size of the application (Printer Driver) \r\nand the paper set on the printer.\r\n";
constexpr char16_t kCutterJam[] =
    u"[0305 Cutter jam]\r\nCutter jam error happened.\r\n<Operating procedure>\r\n1.Turn off the printer.\r\n"
    u"2.Open the cover and remove the cause \r\n  (such as the jammed paper).\r\n"
    u"3. Align the paper correctly and close the cover.\r\n4. Turn on the printer.\r\n"
    u"Note: If the cover does not open, follow procedure on \r\n      Printer UsersManual.\r\n";
constexpr char16_t kDataError[] =
    u"[0500 Data error]\r\nIncorrect data was detected.\r\n<Operating procedure>\r\n"
    u"1. Confirm that power is being supplied to the printer.\r\n2. Confirm the printer cable connection.\r\n"
    u"   Is the cable securely connected?\r\n   Is the cable broken?\r\n"
    u"3. Confirm that bidirectional communication is enabled in \r\n   the printer port settings of the computer.\r\n"
    u"4. If the printer uses the COM port, confirm that the \r\n"
    u"   communication settings (baud rate, protocol, etc.) on the \r\n   computer match those on the printer.\r\n"
    u"5. Confirm that the printer is online.\r\n6. Confirm that no printer error has occurred.\r\n"
    u"7. If a printer error has occurred, click the [Cancel] \r\n"
    u"   button, clear the printer error, and then turn off and on \r\n   the printer power.";
constexpr char16_t kHardwareError[] =
    u"[0700 Hardware error]\r\nThe voltage is abnormal, a ROM/RAM error occurred,\r\n"
    u"the print head is not mounted, or the cutter has\r\nmalfunctioned.\r\n<Operating procedure>\r\n"
    u"Turn off and on the printer power.\r\nIf recovery from the error is not possible, turn off the \r\n"
    u"printer power and stop using the printer.";
constexpr char16_t kCommunicationError[] =
    u"[1500 Communication error]\r\nThe printer is not responding.\r\n<Operating procedure>\r\n"
    u"1. Confirm that power is being supplied to the printer.\r\n2. Confirm the printer cable connection.\r\n"
    u"   Is the cable securely connected?\r\n   Is the cable broken?\r\n"
    u"3. Confirm that bidirectional communication is enabled in\r\n   the printer port settings of the computer.\r\n"
    u"4. If the printer uses the COM port, confirm that the\r\n"
    u"   communication settings (baud rate, protocol, etc.) on the\r\n   computer match those on the printer.\r\n"
    u"5. Confirm that the printer is online.\r\n6. Confirm that no printer error has occurred.\r\n"
    u"7. If a printer error has occurred, click the [Cancel]\r\n"
    u"   button, clear the printer error, and then turn off and\r\n   on the printer power.\r\n\r\n"
    u"Note: Even after cancelling a print job with no error,\r\n"
    u"      if you do not turn off and on the printer power,\r\n      communication problems may also occur.";
constexpr char16_t kMemoryShortage[] =
    u"[1900 メモリ不足]\r\nメモリ不足が発生しました。\r\n不要なアプリケーションを終了してください。";
// The tails start with a blank and close the bracket that Formatted opens. Heading relies on both
// to find the words after the number.
constexpr char16_t kPrinterErrorTail[] = u" プリンタ異常]\r\nプリンタで異常が発生しました。\r\nプリンタの状態を確認してください。";
constexpr char16_t kSystemErrorTail[] = u" システムエラー]\r\nシステムエラーが発生しました。\r\n印刷を終了し、再度印刷を行ってください。";

// "[" + the code as printf's `format` writes it + `tail`.
std::u16string Formatted(const char* format, std::int32_t code, const char16_t* tail) {
  // The longest int, -2147483648, takes 11 characters, so 24 leave ample room for the formats used
  // here.
  char digits[24];
  std::snprintf(digits, sizeof digits, format, static_cast<int>(code));
  std::u16string text = u"[";
  // printf writes only digits, blanks and a minus sign here, so widening each char gives the right
  // UTF-16 character.
  for (const char* d = digits; *d; ++d) text += static_cast<char16_t>(*d);
  return text + tail;
}

// Pads with zeros to four digits: code 5 gives a text starting with "[0005".
std::u16string PrinterError(std::int32_t code) { return Formatted("%04d", code, kPrinterErrorTail); }

// Leaves the status line empty and OK enabled; FormatStatusText fills in both afterwards.
StatusText Entry(int icon, std::u16string text) { return StatusText{icon, std::move(text), {}, true}; }

// Within a known range, an unlisted code is shown as a printer error with its number. Codes
// outside the ranges, other than 1500 and 1900, become system errors. For example 450 gives
// "[0450" and the printer error text, while 650 lies in no range and reaches the last line.
StatusText Lookup(std::int32_t code) {
  if (code >= 0 && code <= 299) {
    switch (code) {
      case 0: return Entry(kIconOnline, u"[0000 Online]");
      case 2: return Entry(kIconOnline, std::u16string(kPrinting) + kStopNoteB);
      case 100: return Entry(kIconInformation, u"[Obtaining information]");
      case 200: return Entry(kIconInformation, kOffline);
      case 202: return Entry(kIconInformation, std::u16string(kNearEnd) + kStopNote);
    }
    // Reached by codes of this range without a case, such as 201. They get the fault icon, not the
    // information icon of their neighbours.
    return Entry(kIconFault, PrinterError(code));
  }
  if (code >= 300 && code <= 399) {
    switch (code) {
      case 301: return Entry(kIconPrinterError, std::u16string(kCoverOpen) + kStopNote);
      case 302: return Entry(kIconPrinterError, std::u16string(kPaperEnd) + kStopNote);
      case 303: return Entry(kIconPrinterError, std::u16string(kHeadHot) + kStopNoteB);
      case 304: return Entry(kIconPrinterError, std::u16string(kLayout) + kStopNoteB);
      case 305: return Entry(kIconPrinterError, std::u16string(kCutterJam) + kStopNoteB);
    }
    return Entry(kIconFault, PrinterError(code));
  }
  if (code >= 400 && code <= 499) return Entry(kIconFault, PrinterError(code));
  if (code >= 500 && code <= 599) return Entry(kIconFault, code == 500 ? kDataError : PrinterError(code));
  if (code >= 700 && code <= 799) {
    return code == 700 ? Entry(kIconHardwareError, kHardwareError) : Entry(kIconFault, PrinterError(code));
  }
  if (code == 1500) return Entry(kIconFault, kCommunicationError);
  if (code == 1900) return Entry(kIconFault, kMemoryShortage);
  // Pads with blanks instead of zeros, so 650 is written as "[ 650" and -1 as "[  -1". Heading
  // therefore skips blanks and minus signs before the digits.
  return Entry(kIconFault, Formatted("%4d", code, kSystemErrorTail));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The heading of a text: after "[", the code's digits and one blank, up to "]" or the line end.
std::u16string Heading(const std::u16string& text) {
  // Starts behind the bracket if there is one. A text without a bracket is read from its first
  // character.
  std::size_t at = text.empty() || text[0] != u'[' ? 0 : 1;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'-')) ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  // Only one blank is skipped, and the loops before it may skip nothing: "[0302 Paper end]" gives
  // "Paper end", and "[Obtaining information]" gives the words unchanged.
  if (at < text.size() && text[at] == u' ') ++at;
  std::size_t end = at;
  while (end < text.size() && text[end] != u']' && text[end] != u'\r' && text[end] != u'\n') ++end;
  // An empty text gives at and end both 0, and so an empty heading.
  return text.substr(at, end - at);
}

// The three codes of normal operation have fixed short lines with trailing dots. Other codes use
// the heading of their message, so changing the first line of a message changes the status line
// and the tray tip too.
std::u16string StatusLineFor(std::int32_t code, const std::u16string& text) {
  switch (code) {
    case 0: return u"Online...";
    case 2: return u"Printing...";
    case 100: return u"Obtaining information...";
  }
  return Heading(text);
}

// The ranges leave gaps on purpose of the test: 405 and 706 keep OK enabled, as does 500. The
// window passes the result to its OK button at each refresh.
bool OkEnabledFor(std::int32_t code) {
  const bool disabled = (code >= 402 && code <= 404) || (code >= 406 && code <= 408) || code == 700 ||
                        (code >= 702 && code <= 705) || (code >= 707 && code <= 715) || code == 1500;
  return !disabled;
}

}  // namespace

// The text must be looked up first, since the status line is cut from it.
StatusText FormatStatusText(std::int32_t code) {
  StatusText s = Lookup(code);
  s.statusLine = StatusLineFor(code, s.text);
  s.okEnabled = OkEnabledFor(code);
  return s;
}

// Tests the code by itself and does not use the icon found by Lookup, so a code that gets a new
// icon there must be entered here as well. Codes not named, negative ones included, give the fault
// icon.
int TrayIconFor(std::int32_t code) {
  if (code == 0 || code == 2) return kIconOnline;
  if (code == 100 || code == 200 || code == 202) return kIconInformation;
  if (code >= 300 && code <= 305) return kIconPrinterError;
  if (code == 700) return kIconHardwareError;
  return kIconFault;
}

// For 700 and 1500 the OK button is disabled, so it could not serve as the default. For 500 both
// buttons work and Cancel is merely preferred.
bool CancelIsDefaultFor(std::int32_t code) { return code == 500 || code == 700 || code == 1500; }

}  // namespace rz::zenqstm
