/*
 * Holds the dialogues with the printer and builds the byte strings for its commands. Most queries
 * write a command, wait, read and check the answer; zero means success, and the first failure ends
 * the exchange. The settings read goes through a list of queries, checks the form of each answer
 * with AnswerField and hands the digits to one SettingsReader, which fills the record. The command
 * builders and wait functions at the end do no I/O and only return bytes, times or yes/no answers
 * for a command kind.
 */
#include "exchanges.h"

#include <algorithm>
#include <optional>
#include <string>

#include "printer_form.h"
#include "user_setting_commands.h"

namespace rz::utility {
namespace {

// An error code is the sum of one page flag, one of these kinds and, for data errors, the position
// of the setting. No answer on page 102 gives 0x2000000 + 0x8000 = 0x2008000. The bits must not
// overlap, or the parts could no longer be told apart.
constexpr uint32_t kWriteFlag = 0x10000, kNoAnswerFlag = 0x8000, kFormatFlag = 0x20000, kDataFlag = 0x40000;
constexpr uint32_t kPage101 = 0x4000000, kPage102 = 0x2000000, kPage103 = 0x1000000, kPage104 = 0x800000,
                   kPage105 = 0x400000;

void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// ---- Status queries ----

int ExpectAnswer(PrinterIo& io, const Bytes& command, const Bytes& expected, unsigned mode) {
  if (int rc = io.Write(command)) return rc;
  io.Wait(50);
  Bytes answer;
  if (int rc = io.Read(expected.size(), mode, answer)) return rc;
  // A short answer is filled up with zeros, so 3B 33 passes for the expected 3B 33 00. An empty
  // answer becomes all zeros and fails the comparison.
  answer.resize(expected.size(), 0);  // the buffer was cleared before the read
  return answer == expected ? 0 : kBadAnswer;
}

int StatusByte(PrinterIo& io, uint8_t n, uint8_t& status) {
  if (int rc = io.Write({0x10, 0x04, n})) return rc;
  io.Wait(50);
  Bytes answer;
  if (int rc = io.Read(1, kReadSingleByte, answer)) return rc;
  // A read can succeed without delivering a byte; that counts as no answer, and the status is left
  // unset.
  if (answer.empty()) return kNoAnswer;
  status = answer[0];
  return 0;
}

int StatusChain(PrinterIo& io) {
  uint8_t status = 0;
  if (int rc = StatusByte(io, 1, status)) return rc;
  // With this bit clear the chain ends after one query. Otherwise the causes are asked in turn and
  // the first one found is reported, so an open cover hides a cutter error or missing paper.
  if (!(status & 0x08)) return 0;
  if (int rc = StatusByte(io, 2, status)) return rc;
  if (status & 0x04) return kCoverOpen;
  if (int rc = StatusByte(io, 3, status)) return rc;
  if (status & 0x08) return kCutterError;
  if (int rc = StatusByte(io, 4, status)) return rc;
  // Both bits must be set for paper end; one alone falls under the general error.
  return (status & 0x60) == 0x60 ? kPaperEnd : kOtherPrinterError;
}

// ---- Settings read ----

struct Query {
  Bytes command;
  uint32_t pageFlag;   // 0: the first query, whose failures are port errors
  uint8_t header;      // second header byte: 21 switch, 27 value, 33 serial
  uint8_t number;
  size_t minimum;      // answer length bounds
  size_t maximum;
};

Query SwitchQuery(uint8_t number, uint32_t pageFlag) {
  // Eleven bytes: two of header, eight switch characters and the closing NUL.
  return {usersetting::QueryMemorySwitch(number), pageFlag, 0x21, number, 11, 11};
}

size_t DigitCount(unsigned n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A nonzero maximum marks a value of varying length, with one digit as the least. Value 125 with
// one digit has 2 + 3 + 1 + 1 = 7 fixed bytes and so exactly 8 in all. Value 5 with a maximum of
// 10 has 5 fixed bytes and accepts 6 to 10, which is one to five digits.
Query ValueQuery(uint8_t number, uint32_t pageFlag, size_t digits, size_t maximum = 0) {
  const size_t fixed = 2 + DigitCount(number) + 1 + 1;  // header, number, 1F, NUL
  return {usersetting::QueryCustomValue(number), pageFlag, 0x27, number, fixed + (maximum ? 1 : digits),
          maximum ? maximum : fixed + digits};
}

// The fixed 5 bytes assume a setting number of one digit. For the baud rate, the maximum of 11
// leaves room for six digits, as in "115200".
Query SerialQuery(uint8_t number, size_t digits, size_t maximum = 0) {
  return {usersetting::QuerySerialSetting(static_cast<usersetting::SerialSetting>(number)), kPage105, 0x33, number,
          5 + (maximum ? 1 : digits), maximum ? maximum : 5 + digits};
}

std::vector<Query> SettingQueries(const SettingsOffer& offer) {
  // The first query must stay the one with page flag 0, since QuerySettingItems uses that flag to
  // recognise it. Values the offer lacks are not asked for at all.
  std::vector<Query> q{SwitchQuery(1, 0),          SwitchQuery(2, kPage101),   SwitchQuery(8, kPage102),
                       SwitchQuery(125, kPage102), SwitchQuery(126, kPage102), SwitchQuery(127, kPage102),
                       ValueQuery(1, kPage104, 1), ValueQuery(3, kPage103, 2), ValueQuery(5, kPage103, 0, 10),
                       ValueQuery(6, kPage103, 0, 7)};
  if (offer.languageSpec) q.push_back(ValueQuery(123, kPage103, 1));
  q.push_back(ValueQuery(124, kPage104, 1));
  if (offer.printBuzzer) {
    q.push_back(ValueQuery(125, kPage104, 1));
    q.push_back(ValueQuery(126, kPage104, 1));
  }
  // Parity (2) has to be asked before data bits (4), because TakeLineFormat needs both.
  for (uint8_t n : {1, 2, 3, 4}) q.push_back(n == 1 ? SerialQuery(1, 0, 11) : SerialQuery(n, 1));
  return q;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The digits of a well-formed value or serial answer, or none.
std::optional<std::string> AnswerField(const Query& query, const Bytes& answer) {
  if (answer.size() < query.minimum || answer.size() > query.maximum) return std::nullopt;
  if (answer[0] != 0x37 || answer[1] != query.header || answer.back() != 0) return std::nullopt;
  // The eight switch characters are passed on unchecked here; ReadSwitch judges them later.
  if (query.header == 0x21) return std::string(answer.begin() + 2, answer.begin() + 10);
  // The answer repeats the number asked for, which ties it to this query. For value 3, the bytes
  // 37 27 '3' 1F '8' '0' 00 give the field "80".
  const std::string echo = std::to_string(query.number);
  if (answer.size() < 2 + echo.size() + 2) return std::nullopt;
  if (!std::equal(echo.begin(), echo.end(), answer.begin() + 2)) return std::nullopt;
  if (answer[2 + echo.size()] != 0x1F) return std::nullopt;
  std::string field(answer.begin() + 2 + echo.size() + 1, answer.end() - 1);
  if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return IsDigit(c); })) {
    return std::nullopt;
  }
  return field;
}

uint32_t DataError(Setting setting) {
  const SettingPlace place = PlaceOf(setting);
  return place.pageFlag + kDataFlag + static_cast<uint32_t>(place.position);
}

// Stores checked fields in the record and turns refused ones into data error codes. One reader
// must serve the whole read, because the parity is remembered from one answer to the next. It
// holds only references, so the offer and the record must outlive it.
class SettingsReader {
 public:
  SettingsReader(const SettingsOffer& offer, PrinterSettingsRecord& record) : offer_(offer), record_(record) {}

  // 0 or the error code of the answer.
  int Take(const Query& query, const std::string& field) {
    switch (query.header) {
      case 0x21: return TakeSwitch(query.number, field);
      // AnswerField has let only digits through, so stol finds a number, and nine digits at most
      // fit even a 32-bit long.
      case 0x27: return ReadValue(query.number, std::stol(field.substr(0, 9)), offer_, record_)
                            ? 0
                            : static_cast<int>(DataError(SettingOfValue(query.number)));
      default: return TakeSerial(query.number, field);
    }
  }

 private:
  int TakeSwitch(uint8_t number, const std::string& field) {
    uint8_t characters[8];
    std::copy_n(field.begin(), 8, characters);
    const auto bad = ReadSwitch(number, characters, record_);
    return bad ? static_cast<int>(DataError(*bad)) : 0;
  }

  int TakeSerial(uint8_t number, const std::string& field) {
    static constexpr const char* kBauds[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    switch (number) {
      case 1:
        for (uint8_t i = 0; i < 7; ++i) {
          // The comma expression stores the index and then returns 0: "9600" is stored as 2.
          if (field == kBauds[i]) return record_[kBaudRate] = i, 0;
        }
        return static_cast<int>(DataError(kBaudRate));
      case 2:
        // Kept without a check. A wrong parity shows up only when the data bits arrive, as an
        // error of the line format.
        parity_ = field;
        return 0;
      case 3:
        if (field != "0" && field != "1") return static_cast<int>(DataError(kHandshake));
        record_[kHandshake] = field == "1";
        return 0;
      default: return TakeLineFormat(field);
    }
  }

  // Data bits with the parity read before: 0 none, 1 odd, 2 even.
  int TakeLineFormat(const std::string& dataBits) {
    // The record holds one number for both settings: 7 bits even 0, 7 odd 1, 8 none 2, 8 even 3, 8
    // odd 4. Seven bits without parity have no number and are refused.
    const int format = dataBits == "7"   ? (parity_ == "2" ? 0 : parity_ == "1" ? 1 : -1)
                       : dataBits == "8" ? (parity_ == "0" ? 2 : parity_ == "2" ? 3 : parity_ == "1" ? 4 : -1)
                                         : -1;
    if (format < 0) return static_cast<int>(DataError(kLineFormat));
    record_[kLineFormat] = static_cast<uint8_t>(format);
    return 0;
  }

  static Setting SettingOfValue(uint8_t number) {
    switch (number) {
      case 1: return kNvMemorySplit;
      case 3: return kPaperWidth;
      case 5: return kPrintDensity;
      case 6: return kPrintSpeed;
      case 123: return kLanguageSpec;
      case 124: return kErrorAlert;
      case 125: return kBuzzerPattern;
      // Meant for value 126. A value newly added to SettingQueries needs its own case, or its
      // errors are reported at the place of the buzzer repetition.
      default: return kBuzzerRepetition;
    }
  }

  const SettingsOffer& offer_;
  PrinterSettingsRecord& record_;
  std::string parity_;
};

// ---- NV graphics ----

int NumberAnswer(PrinterIo& io, uint8_t function, uint8_t header, uint32_t& value) {
  if (int rc = io.Write({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, function})) return rc;
  io.Wait(300);
  Bytes answer;
  // Eleven bytes hold the two header bytes, eight digits and a NUL; the NUL may be absent.
  if (int rc = io.Read(11, kReadPlain, answer)) return rc;
  if (!answer.empty() && answer.back() == 0) answer.pop_back();
  if (answer.size() < 3 || answer[0] != 0x37 || answer[1] != header) return kBadAnswer;
  uint64_t number = 0;
  for (size_t i = 2; i < answer.size(); ++i) {
    if (!IsDigit(answer[i])) return kBadAnswer;
    number = number * 10 + (answer[i] - '0');
  }
  value = static_cast<uint32_t>(std::min<uint64_t>(number, UINT32_MAX));
  return 0;
}

// One block of the key list; `last` tells whether more follow.
int KeyBlock(const Bytes& block, bool first, std::vector<uint16_t>& keys, bool& last) {
  if (block.size() < 3 || block[0] != 0x37 || block[1] != 0x72 || (block[2] != 0x40 && block[2] != 0x41)) {
    return kBadAnswer;
  }
  last = block[2] == 0x40;
  // After the first block, this closing block carries no key and ends the list without error. As a
  // first block it goes on to the range check, where FF is refused.
  if (!first && block == Bytes{0x37, 0x72, 0x40, 0xFF, 0xFF, 0x00}) return 0;
  size_t end = block.size();
  if (block[end - 1] == 0) --end;
  // Keys are pairs of characters, so an odd rest means a damaged block. A last block without any
  // pair is valid and stands for no logos.
  if ((end - 3) % 2 != 0) return kBadAnswer;
  if (!last && end == 3) return kBadAnswer;  // "more" with nothing in it
  for (size_t i = 3; i < end; i += 2) {
    if (block[i] < 0x20 || block[i] > 0x7E || block[i + 1] < 0x20 || block[i + 1] > 0x7E) return kBadAnswer;
    // The 256th key stops the reading; the 255 before it stay in the list.
    if (keys.size() == kMaxLogoKeys) return kTooManyKeys;
    // The first character becomes the low byte: "AB" is stored as 0x4241. DeleteLogoCommand and
    // PrintLogoCommand send the bytes in that same order.
    keys.push_back(static_cast<uint16_t>(block[i] | block[i + 1] << 8));
  }
  return 0;
}

int KeyList(PrinterIo& io, NvGraphicsInfo& info) {
  if (int rc = io.Write({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43})) return rc;
  for (bool first = true;; first = false) {
    io.Wait(300);
    Bytes block;
    // Room for three header bytes, 40 keys of two bytes and a NUL.
    if (int rc = io.Read(84, kReadPlain, block)) return rc;
    bool last = false;
    if (int rc = KeyBlock(block, first, info.keys, last)) return rc;
    // Every accepted block is acknowledged, the last one included. A refused block returns above
    // without this byte.
    const int ack = io.Write({0x06});
    if (last) return ack;
    if (ack) return ack;
  }
}

}  // namespace

int QueryPrinter(int query, PrinterIo& io) {
  switch (query) {
    case 0:
      return ExpectAnswer(io, {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03}, {0x3B, 0x33, 0x00},
                          kReadAnyData);
    case 1:
      return ExpectAnswer(io, {0x10, 0x14, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08}, {0x37, 0x25, 0x00},
                          kReadPlain);
    default: return StatusChain(io);
  }
}

int QuerySettingItems(PrinterIo& io, const PrinterSettingsRecord& current, const SettingsOffer& offer,
                      PrinterSettingsRecord& readBack) {
  if (io.Write({0x1B, 0x40})) return kWriteFailed;
  io.Wait(100);
  SettingsReader reader(offer, readBack);
  for (const Query& query : SettingQueries(offer)) {
    const bool first = query.pageFlag == 0;
    // A failed first write is reported as a port error; later ones carry the page of the setting
    // being asked.
    if (io.Write(query.command)) return first ? kWriteFailed : static_cast<int>(query.pageFlag + kWriteFlag);
    Bytes answer;
    // Only a missing answer ends the read here. Any other read result goes on to AnswerField,
    // which decides by the bytes received.
    if (io.Read(query.maximum, kReadPlain, answer) == kNoAnswer) {
      return first ? kNoAnswer : static_cast<int>(query.pageFlag + kNoAnswerFlag);
    }
    const auto field = AnswerField(query, answer);
    // The first query has no page flag of its own, so its format errors are put on page 101.
    if (!field) return static_cast<int>((first ? kPage101 : query.pageFlag) + kFormatFlag);
    // The first bad value ends the read, and readBack then holds only the settings taken up to
    // that point.
    if (int rc = reader.Take(query, *field)) return rc;
  }
  // Settings that were not asked for keep their current values, so the record is complete after a
  // successful read.
  if (!offer.languageSpec) readBack[kLanguageSpec] = current[kLanguageSpec];
  if (!offer.printBuzzer) {
    readBack[kBuzzerPattern] = current[kBuzzerPattern];
    readBack[kBuzzerRepetition] = current[kBuzzerRepetition];
  }
  for (Setting pne : {kPneLength, kPneHundreds, kPneTens, kPneUnits}) readBack[pne] = 0;
  readBack.modelName = current.modelName;
  return 0;
}

int QueryNvGraphics(PrinterIo& io, bool errorAuto, NvGraphicsInfo& info) {
  info = NvGraphicsInfo{};
  if (errorAuto) {
    if (int rc = io.Write(ErrorAutoPrefix())) return rc;
  }
  if (int rc = NumberAnswer(io, 0x00, 0x30, info.capacity)) return rc;
  if (int rc = NumberAnswer(io, 0x03, 0x31, info.remaining)) return rc;
  const int rc = KeyList(io, info);
  // Capacity and remaining space stay valid in info when only the key list fails; this flag tells
  // the two cases apart.
  info.registeredSizeKnown = rc == 0;
  return rc;
}

int QueryModelName(PrinterIo& io, std::string_view model) {
  if (int rc = io.Write({0x1D, 0x49, 0x43})) return rc;
  io.Wait(100);
  Bytes answer;
  if (int rc = io.Read(30, kReadPlain, answer)) return rc;
  Bytes expected{'_'};
  expected.insert(expected.end(), model.begin(), model.end());
  expected.push_back(0);
  // The comparison is exact, without the zero filling of ExpectAnswer: for "RZ240" the seven bytes
  // "_RZ240" and NUL must all arrive.
  const int result = answer == expected ? 0 : kBadAnswer;
  // The reset follows a right and a wrong name alike, but not a port error, which has already
  // returned. Its own result is dropped so that it cannot replace the outcome of the name check.
  QueryPrinter(0, io);
  return result;
}

Bytes ErrorAutoPrefix() { return {0x1D, 0x65, 0x75, 0x45, 0x00}; }

Bytes SettingsSendBuffer(int kind, bool errorAuto, const PrinterSettingsRecord& record, const SettingsOffer& offer,
                         bool portHasSevenDataBits) {
  Bytes out = errorAuto ? ErrorAutoPrefix() : Bytes{};
  Append(out, {0x1B, 0x40});
  // Any kind other than 3 is built as a settings send, whose commands must stand between the enter
  // and end commands of the user setting mode.
  if (kind == 3) {
    Append(out, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02});
    return out;
  }
  Append(out, usersetting::EnterUserSetting());
  Append(out, BuildSettingsCommands(record, offer, portHasSevenDataBits));
  Append(out, usersetting::EndUserSetting());
  return out;
}

namespace {
// One row per pattern, with the sounding time first and the pause second. The limit of 4 in both
// functions below is the last row, so a higher pattern uses that row instead of reading past the
// table.
constexpr uint8_t kBuzzerTimes[5][2] = {{20, 60}, {70, 70}, {100, 100}, {5, 25}, {15, 25}};
}

Bytes BuzzerCheckCommand(uint8_t pattern, uint8_t repetitions) {
  const uint8_t* t = kBuzzerTimes[std::min<uint8_t>(pattern, 4)];
  return {0x1B, 0x70, 0x03, t[0], t[1], repetitions};
}

uint32_t BuzzerCheckDuration(uint8_t pattern, uint8_t repetitions) {
  const uint8_t* t = kBuzzerTimes[std::min<uint8_t>(pattern, 4)];
  // Each time counts double, and the pause after the last sound is left out. Pattern 0 with 3
  // repetitions gives (40 + 120) * 3 - 120 = 360. With 0 repetitions the result is negative and
  // becomes 0.
  const int duration = (2 * t[0] + 2 * t[1]) * repetitions - 2 * t[1];
  return duration > 0 ? static_cast<uint32_t>(duration) : 0;
}

Bytes DeleteLogoCommand(bool errorAuto, uint16_t key) {
  Bytes out = errorAuto ? ErrorAutoPrefix() : Bytes{};
  Append(out, {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8)});
  return out;
}

Bytes DeleteAllLogosCommand(bool errorAuto) {
  Bytes out = errorAuto ? ErrorAutoPrefix() : Bytes{};
  Append(out, {0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52, 0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30,
               0x41, 0x43, 0x4C, 0x52, 0x1B, 0x40});
  return out;
}

Bytes PrintLogoCommand(bool errorAuto, uint16_t key, const Bytes& caption, bool kanjiMode, bool twoColours,
                       bool cut) {
  const Bytes colour1{0x1D, 0x65, 0x75, 0x43, 0x01};
  Bytes out = errorAuto ? ErrorAutoPrefix() : Bytes{};
  Append(out, {0x1B, 0x40});
  Append(out, colour1);
  if (kanjiMode) Append(out, {0x1C, 0x43, 0x01});
  Append(out, caption);
  if (kanjiMode) Append(out, {0x1C, 0x43, 0x00});
  out.push_back(0x0A);
  // The second colour is chosen only after the caption and its line feed, and colour 1 is restored
  // after the logo, so the caption always prints in colour 1.
  if (twoColours) Append(out, {0x1D, 0x65, 0x75, 0x43, 0x02});
  Append(out, {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
               0x01, 0x01});
  if (twoColours) Append(out, colour1);
  if (cut) {
    Append(out, {0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1B, 0x6D});
  } else {
    out.push_back(0x0A);
  }
  return out;
}

uint32_t WaitAfterData(int kind, bool directPort, uint8_t buzzerPattern, uint8_t buzzerRepetitions) {
  // Kinds 12 and 13 wait only on direct ports. The switch below is reached only by kinds 4 and 10
  // to 14, so its default stands for 14 alone; a new waiting kind needs an entry in both places.
  const bool waits = directPort ? (kind == 4 || (kind >= 10 && kind <= 14))
                                : (kind == 4 || kind == 10 || kind == 11 || kind == 14);
  if (!waits) return 0;
  switch (kind) {
    case 4: return BuzzerCheckDuration(buzzerPattern, buzzerRepetitions);
    case 10: return 4000;
    case 11: return 6000;
    case 12: return 1500;
    case 13: return 2500;
    default: return 1000;
  }
}

uint32_t FinalWait(int kind) {
  switch (kind) {
    case 1: case 3: case 4: case 14: return 1000;
    case 6: case 7: return 5000;
    case 8: return 3000;
    case 13: return 1500;
    default: return 500;
  }
}

// The same four kinds for which WaitAfterData waits on ports that are not direct.
bool ResetsAfter(int kind) { return kind == 4 || kind == 10 || kind == 11 || kind == 14; }

bool MovesPrintersBackAfter(int kind) {
  // The kinds of ResetsAfter plus 1 and 3, the two that SettingsSendBuffer builds.
  return kind == 1 || kind == 3 || kind == 4 || kind == 10 || kind == 11 || kind == 14;
}

}  // namespace rz::utility
