/*
 * Works out which QR or Micro QR version a text needs, without drawing the symbol. The best split
 * into segments depends on the indicator lengths, which depend on the version, which depends on
 * the split. QrEncode therefore segments under an assumed version, chooses the smallest version
 * that holds the result, and repeats with that choice as the new assumption until the two agree or
 * the passes run out.
 */
#include "opos/translate/qr_encoder.h"

namespace rz::opos {
namespace {

// Must match QrCountGroup, whose groups end at indexes 8 and 25. The last group needs no entry, as
// the loop that reads this stops at group 2.
constexpr int kQrLastIndexOfGroup[] = {8, 25};
constexpr int kMaxPasses = 4;

int QrTotalBits(const QrSegmentList& segments, int group) {
  int total = 0;
  for (int i = 0; i < segments.count; ++i) {
    const QrRun& run = segments.runs[i];
    // Five digits in group 0 cost 4 + 10 + 17 = 31 bits.
    total += 4 + QrCountBits(run.cls, group) + QrDataBits(run.cls, run.length);
  }
  return total;
}

// The encoder's state: one per call, so calls on several threads never share it.
struct QrWorkArea {
  QrSymbolKind kind;
  QrLevel level;
  QrAssumption assumed;
  QrSegmentList segments;
};

// Stop rule of the QR passes: the choice agrees with the indicator lengths it was counted with.
bool QrChoiceSettled(int chosen, int assumed) {
  // A choice in the first group ends the passes whatever was assumed, so they cannot swing back
  // and forth.
  return chosen < 9 || QrCountGroup(chosen) == QrCountGroup(assumed);
}

}  // namespace

QrLevel QrLevelFromArgument(int level) {
  switch (level) {
    case 1:
      return QrLevel::M;
    case 2:
      return QrLevel::Q;
    case 3:
      return QrLevel::H;
    default:
      return QrLevel::L;
  }
}

int QrChooseVersion(const QrSegmentList& segments, QrLevel level) {
  int group = 0;
  int total = QrTotalBits(segments, group);
  // Count indicators get longer with the group, so the total is counted again each time it
  // outgrows the group's largest version.
  while (group < 2 && total / 8 > QrDataCodewords(kQrLastIndexOfGroup[group], level)) {
    ++group;
    total = QrTotalBits(segments, group);
  }
  const int needed = (total + 7) / 8;
  for (int index = 0; index < kQrVersionCount; ++index) {
    if (QrDataCodewords(index, level) >= needed) {
      return index;
    }
  }
  return -1;
}

int MicroQrChooseVersion(const QrSegmentList& segments, QrLevel level) {
  int total = 0;
  bool allNumeric = true;
  bool noByteOrKanji = true;
  for (int i = 0; i < segments.count; ++i) {
    const QrRun& run = segments.runs[i];
    total += QrDataBits(run.cls, run.length) + MicroQrCountBits(run.cls, 0);
    allNumeric = allNumeric && run.cls == QrClass::Numeric;
    noByteOrKanji = noByteOrKanji && run.cls != QrClass::Byte && run.cls != QrClass::Kanji;
  }
  for (int index = 0; index < kMicroQrVersionCount; ++index) {
    if (index > 0) {
      // From one Micro QR version to the next, the mode and the count indicator of each segment
      // both grow by one bit. Five digits need 20 bits in M1, which fits level L exactly; at level
      // M they need 22 in M2.
      total += 2 * segments.count;
    }
    const int capacity = MicroQrDataBits(index, level);
    // M1 takes digits only, M2 also alphanumeric characters, M3 and M4 every class. A capacity of
    // 0 marks a level the version does not offer, and must be refused even for an empty segment
    // list.
    const bool classesFit = index > 1 || (index == 0 ? allNumeric : noByteOrKanji);
    if (classesFit && capacity > 0 && total <= capacity) {
      return index;
    }
  }
  return -1;
}

QrSymbolSize QrEncode(std::string_view data, int kind, int level) {
  QrWorkArea work{};
  work.kind = kind == kQrEncodeKindQr ? QrSymbolKind::Qr : QrSymbolKind::MicroQr;
  work.level = QrLevelFromArgument(level);
  work.assumed = QrAssumption{work.kind, work.kind == QrSymbolKind::Qr ? 0 : 1};
  QrSymbolSize size;
  size.kind = work.kind;
  bool retriedAsM4 = false;
  int chosen = -1;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    QrSegmentData(data, work.assumed, work.segments);
    if (work.segments.count > kQrMaxSegments) {
      size.status = kQrEncodeTooManySegments;
      return size;
    }
    if (!work.segments.complete) {
      // The status is still kQrEncodeNoVersion here.
      return size;  // more characters than any symbol holds
    }
    if (work.kind == QrSymbolKind::Qr) {
      chosen = QrChooseVersion(work.segments, work.level);
      if (chosen < 0 || QrChoiceSettled(chosen, work.assumed.index)) {
        break;
      }
    } else {
      chosen = MicroQrChooseVersion(work.segments, work.level);
      // The first failure is tried once more with the indicator lengths of M4, since another split
      // may fit. This uses up one of the passes.
      if (chosen < 0 && !retriedAsM4) {
        retriedAsM4 = true;
        work.assumed.index = 3;
        continue;
      }
      if (chosen < 0 || chosen == work.assumed.index) {
        break;
      }
    }
    work.assumed.index = chosen;
  }
  // When the passes run out before the choice settles, the last choice is reported.
  if (chosen >= 0) {
    size.status = kQrEncodeOk;
    size.versionIndex = chosen;
  }
  return size;
}

}  // namespace rz::opos
