/*
 * Checks how print data is split into QR segments: the class of a single character, the class two
 * joined runs take, the bits a segment costs, and the runs QrSegmentData produces. Fixed cases
 * come first, then random data is compared with PlainSegmenter, a second form of the merge rules.
 * PlainSegmenter calls the same classifier, merge and cost functions that the first tests pin
 * down, so a mistake in those should be looked for there before the comparison is trusted. Run
 * starts and lengths are in bytes, also for two-byte characters.
 */
#include "opos/translate/qr_segments.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rz::opos {
namespace {

struct ClassCase {
  std::string text;
  QrClass cls;
  int bytes;
};

TEST(QrClassifyCharacter, ClassesInOrder) {
  // The two-byte limits are tried from both sides: EB BF is still Kanji and EB C0 is not, and 7F
  // and FD are refused as second bytes. A lead byte with a wrong second byte, or none, counts as a
  // Byte character of length 1, so a caller moves on by one and classifies the next byte afresh.
  const std::vector<ClassCase> cases = {
      {"7", QrClass::Numeric, 1},          {"A", QrClass::Alphanumeric, 1},  {" ", QrClass::Alphanumeric, 1},
      {":", QrClass::Alphanumeric, 1},     {"a", QrClass::Byte, 1},          {"#", QrClass::Byte, 1},
      {"\x88\x9F", QrClass::Kanji, 2},     {"\xE0\x40", QrClass::Kanji, 2},  {"\xEB\xBF", QrClass::Kanji, 2},
      {"\xEB\xC0", QrClass::Byte, 1},      {"\x88\x7F", QrClass::Byte, 1},   {"\x88\xFD", QrClass::Byte, 1},
      {"\xA0\x40", QrClass::Byte, 1},      {"\x88", QrClass::Byte, 1},
  };
  for (const auto& c : cases) {
    // No case expects 0, so a call that leaves the length unset fails.
    int bytes = 0;
    EXPECT_EQ(QrClassifyCharacter(c.text, bytes), c.cls) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

TEST(QrMergeClass, WiderClassButKanjiWithOthersIsByte) {
  EXPECT_EQ(QrMergeClass(QrClass::Numeric, QrClass::Alphanumeric), QrClass::Alphanumeric);
  EXPECT_EQ(QrMergeClass(QrClass::Byte, QrClass::Numeric), QrClass::Byte);
  EXPECT_EQ(QrMergeClass(QrClass::Kanji, QrClass::Kanji), QrClass::Kanji);
  // Kanji has no wider class that holds digits or letters too, so a mixed run falls back to Byte,
  // where a two-byte character costs 16 bits and not 13.
  EXPECT_EQ(QrMergeClass(QrClass::Kanji, QrClass::Numeric), QrClass::Byte);
  EXPECT_EQ(QrMergeClass(QrClass::Alphanumeric, QrClass::Kanji), QrClass::Byte);
}

TEST(QrSegmentBits, IndicatorsFollowTheAssumedVersion) {
  // The index is one less than the version. Versions 1, 10 and 27 each open a range in which the
  // QR count indicators have another width.
  const QrAssumption v1{QrSymbolKind::Qr, 0};
  const QrAssumption v10{QrSymbolKind::Qr, 9};
  const QrAssumption v27{QrSymbolKind::Qr, 26};
  // 17 digits are five groups of three at 10 bits and a rest of two at 7, so 50 + 7 = 57. The 18th
  // digit fills the last group and adds 3 bits: 4 + 10 + 60 = 74.
  EXPECT_EQ(QrSegmentBits(QrClass::Numeric, 17, v1), 4 + 10 + 57);
  EXPECT_EQ(QrSegmentBits(QrClass::Numeric, 18, v1), 74);
  // Five characters are two pairs at 11 bits and a single one at 6, so 28.
  EXPECT_EQ(QrSegmentBits(QrClass::Alphanumeric, 5, v10), 4 + 11 + 28);
  EXPECT_EQ(QrSegmentBits(QrClass::Byte, 3, v10), 4 + 16 + 24);
  // The length is in bytes: 4 means two characters at 13 bits each.
  EXPECT_EQ(QrSegmentBits(QrClass::Kanji, 4, v27), 4 + 12 + 26);
  // Micro QR: M1 has no mode indicator, M4 three bits.
  EXPECT_EQ(QrSegmentBits(QrClass::Numeric, 5, {QrSymbolKind::MicroQr, 0}), 0 + 3 + 17);
  EXPECT_EQ(QrSegmentBits(QrClass::Byte, 2, {QrSymbolKind::MicroQr, 3}), 3 + 5 + 16);
}

// Drops the start of each run, so that a result compares directly with a literal list or with the
// runs of PlainSegmenter.
std::vector<std::pair<QrClass, int>> Segments(const std::string& data, QrAssumption version) {
  QrSegmentList list;
  QrSegmentData(data, version, list);
  std::vector<std::pair<QrClass, int>> out;
  for (int i = 0; i < list.count; ++i) {
    out.emplace_back(list.runs[i].cls, list.runs[i].length);
  }
  return out;
}

// The expected splits follow the bit cost. ABCDEF1GHIJK as one alphanumeric run costs 4 + 9 + 66 =
// 79 bits, but 46 + 18 + 41 = 105 as three runs.
TEST(QrSegmentData, ShortRunsJoinTheirNeighbours) {
  using V = std::vector<std::pair<QrClass, int>>;
  const QrAssumption v1{QrSymbolKind::Qr, 0};
  // One M2 segment costs 1 + 3 + 22 = 26 bits, while AB and 12 apart cost 15 + 12 = 27.
  EXPECT_EQ(Segments("AB12", {QrSymbolKind::MicroQr, 1}), (V{{QrClass::Alphanumeric, 4}}));
  EXPECT_EQ(Segments("12345678901234567", v1), (V{{QrClass::Numeric, 17}}));
  // A single digit inside letters is cheaper as part of the letters.
  EXPECT_EQ(Segments("ABCDEF1GHIJK", v1), (V{{QrClass::Alphanumeric, 12}}));
  // A long digit run stays numeric between byte runs.
  EXPECT_EQ(Segments("abc123456789012345678def", v1),
            (V{{QrClass::Byte, 3}, {QrClass::Numeric, 18}, {QrClass::Byte, 3}}));
  // Kanji characters count two bytes each.
  EXPECT_EQ(Segments("\x88\x9F\x88\x9F\x88\x9F", v1), (V{{QrClass::Kanji, 6}}));
}

TEST(QrSegmentData, SegmentsCoverTheDataInOrder) {
  const std::string data = "Order 4711: 12 x ABC-9, total 000123456789 EUR \x88\x9F\x88\x9F ok";
  QrSegmentList list;
  QrSegmentData(data, {QrSymbolKind::Qr, 0}, list);
  int next = 0;
  for (int i = 0; i < list.count; ++i) {
    // next is the end of the run before, so a gap or an overlap shows at the run where it begins.
    EXPECT_EQ(list.runs[i].start, next);
    next += list.runs[i].length;
  }
  EXPECT_EQ(next, static_cast<int>(data.size()));
  EXPECT_TRUE(list.complete);
}

// The merge rules written out plainly over a list of runs, to hold the segmenter against.
class PlainSegmenter {
 public:
  using Run = std::pair<QrClass, int>;

  explicit PlainSegmenter(QrAssumption version) : version_(version) {}

  // Good for one call per object, because pending_ and emitted_ are not cleared. Neighbouring
  // characters of one class first become raw runs. These pass through a window that Decide cuts
  // back from three runs to two.
  std::vector<Run> Segment(const std::string& data) {
    std::vector<Run> runs;
    for (std::size_t at = 0; at < data.size();) {
      int bytes = 1;
      const QrClass cls = QrClassifyCharacter(std::string_view(data).substr(at), bytes);
      if (!runs.empty() && runs.back().first == cls) {
        runs.back().second += bytes;
      } else {
        runs.emplace_back(cls, bytes);
      }
      at += static_cast<std::size_t>(bytes);
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      pending_.push_back(runs[i]);
      if (pending_.size() == 3) {
        Decide(i + 1 < runs.size() ? std::optional<QrClass>(runs[i + 1].first) : std::nullopt);
      }
    }
    // The last two runs join on equal cost too. A lone run goes out as it is.
    if (pending_.size() == 2 && Cost(pending_[0]) + Cost(pending_[1]) >= Cost(Join(pending_[0], pending_[1]))) {
      pending_ = {Join(pending_[0], pending_[1])};
    }
    emitted_.insert(emitted_.end(), pending_.begin(), pending_.end());
    return emitted_;
  }

 private:
  int Cost(const Run& r) const { return QrSegmentBits(r.first, r.second, version_); }
  static Run Join(const Run& a, const Run& b) { return {QrMergeClass(a.first, b.first), a.second + b.second}; }

  // Each path leaves two runs in pending_, either by joining a pair or by emitting a. An emitted
  // run is final: no later join can reach it.
  void Decide(std::optional<QrClass> opened) {
    const Run a = pending_[0];
    const Run b = pending_[1];
    const Run c = pending_[2];
    const Run ab = Join(a, b);
    const Run bc = Join(b, c);
    const Run abc = Join(ab, c);
    const bool bcCheaper = Cost(bc) < Cost(b) + Cost(c);
    const bool bcDearer = !bcCheaper;
    if (Cost(c) + Cost(ab) < Cost(abc)) {
      if ((bcDearer && Cost(a) + Cost(b) >= Cost(ab)) || (bcCheaper && Cost(a) + Cost(bc) >= Cost(c) + Cost(ab))) {
        pending_ = {ab, c};
        return;
      }
    } else if ((bcDearer && Cost(a) + Cost(b) + Cost(c) >= Cost(abc)) ||
               (bcCheaper && Cost(a) + Cost(bc) >= Cost(abc))) {
      // One run of three would pay here, but the last join is put off to the next round or the end
      // of the data. The exception keeps bc out of a Byte run when the next run still fits
      // Alphanumeric, as with Byte, Numeric, Alphanumeric and then Numeric.
      if (abc.first == QrClass::Byte && Cost(b) + Cost(c) >= Cost(bc) && opened &&
          QrMergeClass(bc.first, *opened) == QrClass::Alphanumeric) {
        pending_ = {a, bc};
      } else {
        pending_ = {ab, c};
      }
      return;
    }
    if (bc.first == QrClass::Byte || Cost(b) + Cost(c) < Cost(bc)) {
      emitted_.push_back(a);
      pending_ = {b, c};
    } else {
      pending_ = {a, bc};
    }
  }

  QrAssumption version_;
  std::vector<Run> pending_;
  std::vector<Run> emitted_;
};

TEST(QrSegmentData, MixedDataFollowsThePlainRules) {
  // Characters of every class, with runs of all short lengths.
  const std::vector<std::string> pieces = {"0", "7", "A", " ", ":", "Z", "a", "z", "#", "\x88\x9F", "\xE0\x40"};
  const QrAssumption versions[] = {{QrSymbolKind::Qr, 0},      {QrSymbolKind::Qr, 9},      {QrSymbolKind::Qr, 26},
                                   {QrSymbolKind::MicroQr, 1}, {QrSymbolKind::MicroQr, 2}, {QrSymbolKind::MicroQr, 3}};
  // The seed is fixed, but the distributions may give other values under another standard library,
  // so the trace below prints the data itself.
  std::mt19937 random(20261217);
  for (int round = 0; round < 4000; ++round) {
    std::string data;
    const int runs = std::uniform_int_distribution<int>(1, 9)(random);
    for (int r = 0; r < runs; ++r) {
      const std::string& piece = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      const int length = std::uniform_int_distribution<int>(1, 7)(random);
      for (int i = 0; i < length; ++i) {
        data += piece;
      }
    }
    for (const QrAssumption& version : versions) {
      SCOPED_TRACE(testing::Message() << "round " << round << " version " << version.index << " data " << data);
      ASSERT_EQ(Segments(data, version), PlainSegmenter(version).Segment(data));
    }
  }
}

}  // namespace
}  // namespace rz::opos
