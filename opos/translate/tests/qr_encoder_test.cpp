/*
 * Checks which symbol size QrEncode picks for given data, kind and error correction level. Repeat
 * makes data of one character class, and the capacity tables use it to fill a symbol exactly and
 * then add one character, which must force a larger version or a refusal. Other tests cover mixed
 * data, refusals and parallel calls. versionIndex counts from 0, so the tests add 1 to compare it
 * with a version number.
 */
#include "opos/translate/qr_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace rz::opos {
namespace {

// The kind value that makes QrEncode size Micro QR symbols, as the kind checks below confirm.
constexpr int kMicro = 11;

// n characters of one class; Kanji characters are two bytes.
std::string Repeat(QrClass cls, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // Each class uses characters that no denser class holds: upper-case letters are not digits,
    // and lower-case letters are not in the alphanumeric set. Otherwise the data could take less
    // room than the tables assume.
    switch (cls) {
      case QrClass::Numeric:
        out += static_cast<char>('0' + i % 10);
        break;
      case QrClass::Alphanumeric:
        out += static_cast<char>('A' + i % 26);
        break;
      case QrClass::Byte:
        out += static_cast<char>('a' + i % 26);
        break;
      case QrClass::Kanji:
        out += "\x88\x9F";
        break;
    }
  }
  return out;
}

const char* Name(QrClass cls) {
  constexpr const char* kNames[] = {"numeric", "alphanumeric", "byte", "kanji"};
  // The enumerator's value is the index, so the names must keep the order of QrClass.
  return kNames[static_cast<int>(cls)];
}

// Capacity in characters of a version and level as the QR Code standard tabulates it.
struct Capacity {
  int version;  // 1-40
  int level;    // argument of QrEncode: 0 L, 1 M, 2 Q, 3 H
  QrClass cls;
  int characters;
};

// Each row is tested from both sides: 41 digits must still fit version 1 at level 0, and 42 must
// need exactly version 2. The character count field grows at versions 10 and 27, so rows for 9,
// 10, 26 and 27 check both sides of those steps.
TEST(QrEncode, CapacityBoundariesAgreeWithTheStandard) {
  using enum QrClass;
  const std::vector<Capacity> table = {
      {1, 0, Numeric, 41},        {1, 1, Numeric, 34},       {1, 2, Numeric, 27},       {1, 3, Numeric, 17},
      {1, 0, Alphanumeric, 25},   {1, 1, Alphanumeric, 20},  {1, 2, Alphanumeric, 16},  {1, 3, Alphanumeric, 10},
      {1, 0, Byte, 17},           {1, 1, Byte, 14},          {1, 2, Byte, 11},          {1, 3, Byte, 7},
      {1, 0, Kanji, 10},          {1, 1, Kanji, 8},          {1, 2, Kanji, 7},          {1, 3, Kanji, 4},
      {2, 0, Numeric, 77},        {2, 3, Alphanumeric, 20},  {2, 1, Byte, 26},          {2, 2, Kanji, 12},
      {9, 0, Byte, 230},          {9, 1, Numeric, 432},      {9, 3, Kanji, 60},         {9, 2, Alphanumeric, 189},
      {10, 0, Numeric, 652},      {10, 1, Alphanumeric, 311}, {10, 2, Byte, 151},       {10, 3, Kanji, 74},
      {26, 0, Numeric, 3283},     {26, 1, Byte, 1059},       {27, 0, Alphanumeric, 2132}, {27, 3, Byte, 625},
      {40, 0, Numeric, 7089},     {40, 1, Numeric, 5596},    {40, 2, Numeric, 3993},    {40, 3, Numeric, 3057},
      {40, 0, Alphanumeric, 4296}, {40, 1, Alphanumeric, 3391}, {40, 2, Alphanumeric, 2420}, {40, 3, Alphanumeric, 1852},
      {40, 0, Byte, 2953},        {40, 1, Byte, 2331},       {40, 2, Byte, 1663},       {40, 3, Byte, 1273},
      {40, 0, Kanji, 1817},       {40, 1, Kanji, 1435},      {40, 2, Kanji, 1024},      {40, 3, Kanji, 784},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << c.level << " " << Name(c.cls));
    const QrSymbolSize full = QrEncode(Repeat(c.cls, c.characters), kQrEncodeKindQr, c.level);
    ASSERT_EQ(full.status, kQrEncodeOk);
    EXPECT_EQ(full.versionIndex + 1, c.version);
    const QrSymbolSize over = QrEncode(Repeat(c.cls, c.characters + 1), kQrEncodeKindQr, c.level);
    // Version 40 is the largest, so one more character has nowhere to go.
    if (c.version == 40) {
      EXPECT_EQ(over.status, kQrEncodeNoVersion);
    } else {
      ASSERT_EQ(over.status, kQrEncodeOk);
      EXPECT_EQ(over.versionIndex + 1, c.version + 1);
    }
  }
}

TEST(QrEncode, MicroQrCapacityBoundaries) {
  using enum QrClass;
  const std::vector<Capacity> table = {
      {1, 0, Numeric, 5},       {2, 0, Numeric, 10},       {2, 1, Numeric, 8},        {2, 0, Alphanumeric, 6},
      {2, 1, Alphanumeric, 5},  {3, 0, Numeric, 23},       {3, 1, Numeric, 18},       {3, 0, Alphanumeric, 14},
      {3, 1, Alphanumeric, 11}, {3, 0, Byte, 9},           {3, 1, Byte, 7},           {3, 0, Kanji, 6},
      {3, 1, Kanji, 4},         {4, 0, Numeric, 35},       {4, 1, Numeric, 30},       {4, 2, Numeric, 21},
      {4, 0, Alphanumeric, 21}, {4, 1, Alphanumeric, 18},  {4, 2, Alphanumeric, 13},  {4, 0, Byte, 15},
      {4, 1, Byte, 13},         {4, 2, Byte, 9},           {4, 0, Kanji, 9},          {4, 1, Kanji, 8},
      {4, 2, Kanji, 5},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::Message() << "M" << c.version << " level " << c.level << " " << Name(c.cls));
    const QrSymbolSize full = QrEncode(Repeat(c.cls, c.characters), kMicro, c.level);
    ASSERT_EQ(full.status, kQrEncodeOk);
    EXPECT_EQ(full.kind, QrSymbolKind::MicroQr);
    EXPECT_EQ(full.versionIndex + 1, c.version);
    const QrSymbolSize over = QrEncode(Repeat(c.cls, c.characters + 1), kMicro, c.level);
    // A higher version is enough here, without asking for the next one. Only M4 may end in a
    // refusal, as nothing larger exists in this kind.
    if (over.status == kQrEncodeOk) {
      EXPECT_GT(over.versionIndex + 1, c.version);
    } else {
      EXPECT_EQ(c.version, 4);
      EXPECT_EQ(over.status, kQrEncodeNoVersion);
    }
  }
}

// Small cases that show what moves the version. 18 digits pass the 17 of version 1 at level 3 and
// need version 2. In Micro QR five digits fit M1, letters need M2 and a lower-case letter needs
// M3. Level 3 does not exist there, so even one digit is refused.
TEST(QrEncode, ExamplesOfTheSizingRoutine) {
  EXPECT_EQ(QrEncode(Repeat(QrClass::Numeric, 17), kQrEncodeKindQr, 0).versionIndex, 0);
  EXPECT_EQ(QrEncode(Repeat(QrClass::Numeric, 18), kQrEncodeKindQr, 0).versionIndex, 0);
  EXPECT_EQ(QrEncode(Repeat(QrClass::Numeric, 18), kQrEncodeKindQr, 3).versionIndex, 1);
  EXPECT_EQ(QrEncode("12345", kMicro, 0).versionIndex, 0);
  EXPECT_EQ(QrEncode("AB12", kMicro, 0).versionIndex, 1);
  EXPECT_EQ(QrEncode("a", kMicro, 0).versionIndex, 2);
  EXPECT_EQ(QrEncode("1", kMicro, 3).status, kQrEncodeNoVersion);
  // Levels other than 1-3 count as L.
  EXPECT_EQ(QrEncode(Repeat(QrClass::Numeric, 41), kQrEncodeKindQr, 7).versionIndex, 0);
  // The side grows by 4 modules per version from 21, so index 39 gives 21 + 4 x 39 = 177. Micro QR
  // grows by 2 from 11, so index 3 gives 17.
  EXPECT_EQ((QrSymbolSize{kQrEncodeOk, QrSymbolKind::Qr, 39}.Modules()), 177);
  EXPECT_EQ((QrSymbolSize{kQrEncodeOk, QrSymbolKind::MicroQr, 3}.Modules()), 17);
}

TEST(QrEncode, MixedDataIsSizedByItsCheapestSegments) {
  struct Case {
    const char* data;
    int kind;
    int level;
    QrSymbolKind symbol;
    int version;  // 1-based: QR 1-40, Micro QR M1-M4
  };
  // The second text has 11 characters, but M4 at level 2 holds only 9 as bytes; it fits because
  // the six digits are packed as numbers. The third has 9 where M3 at level 1 holds 7 bytes.
  const Case cases[] = {
      {"a    111zzz", kQrEncodeKindQr, 2, QrSymbolKind::Qr, 1},
      {"zz999999   ", kMicro, 2, QrSymbolKind::MicroQr, 4},
      {"ZZa11111A", kMicro, 1, QrSymbolKind::MicroQr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const QrSymbolSize size = QrEncode(c.data, c.kind, c.level);
    ASSERT_EQ(size.status, kQrEncodeOk);
    EXPECT_EQ(size.kind, c.symbol);
    EXPECT_EQ(size.versionIndex + 1, c.version);
  }
}

TEST(QrEncode, RefusesWhatNoSymbolHolds) {
  // Runs that stay apart: 16 digits, 16 lower-case letters, and so on.
  std::string manySegments;
  // 101 rounds make 202 segments, which is refused. The first 32 x 90 bytes make 180 and are still
  // accepted.
  for (int i = 0; i < 101; ++i) {
    manySegments += Repeat(QrClass::Numeric, 16) + Repeat(QrClass::Byte, 16);
  }
  EXPECT_EQ(QrEncode(manySegments, kQrEncodeKindQr, 0).status, kQrEncodeTooManySegments);
  EXPECT_EQ(QrEncode(manySegments.substr(0, 32 * 90), kQrEncodeKindQr, 0).status, kQrEncodeOk);
  // Longer than the segmenter walks: refused, not sized by its beginning.
  EXPECT_EQ(QrEncode(std::string(7367, 'a'), kQrEncodeKindQr, 0).status, kQrEncodeNoVersion);
  EXPECT_EQ(QrEncode(Repeat(QrClass::Numeric, 7090), kQrEncodeKindQr, 0).status, kQrEncodeNoVersion);
}

// The jobs have different answers, so state shared between calls would show up as a wrong version
// in one of them.
TEST(QrEncode, CallsOnSeveralThreadsKeepTheirOwnAnswers) {
  struct Job {
    std::string data;
    int kind;
    int version;
  };
  const std::vector<Job> jobs = {
      {Repeat(QrClass::Byte, 2953), kQrEncodeKindQr, 40},
      {Repeat(QrClass::Numeric, 41), kQrEncodeKindQr, 1},
      {"AB12", kMicro, 2},
      {Repeat(QrClass::Alphanumeric, 395), kQrEncodeKindQr, 10},
  };
  // Sized before the threads start, as growing it later would move the elements. Each thread
  // writes only its own element, so no lock is needed.
  std::vector<int> wrong(jobs.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    // j is captured by value because the loop changes it while the threads run; the rest is
    // captured by reference and must outlive them.
    threads.emplace_back([&, j] {
      for (int i = 0; i < 200; ++i) {
        const QrSymbolSize size = QrEncode(jobs[j].data, jobs[j].kind, 0);
        wrong[j] += size.status != kQrEncodeOk || size.versionIndex + 1 != jobs[j].version;
      }
    });
  }
  // All threads must be joined before the counts are read and before the data they refer to goes
  // away.
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(wrong, std::vector<int>(jobs.size(), 0));
}

}  // namespace
}  // namespace rz::opos
