/*
 * Splits data into QR mode segments with few bits in total. QrSegmentData gathers neighbouring
 * characters of one class into runs and passes each closed run to a Segmenter, which holds up to
 * three and compares the cost of merging them with that of keeping them apart. A decision falls
 * whenever the third run arrives, and Flush settles what is left at the end. Costs depend on the
 * assumed version, so the same data can split differently under another one. Run lengths are in
 * bytes, for Kanji too.
 */
#include "opos/translate/qr_segments.h"

#include <optional>

namespace rz::opos {
namespace {

// Digits are missing here because QrClassifyCharacter tests for them first.
bool IsAlphanumericSymbol(unsigned char c) {
  return c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' || c == '-' || c == '.' || c == '/' ||
         c == ':' || (c >= 'A' && c <= 'Z');
}

// Shift JIS pairs that Kanji mode can encode. Lead byte 0xEB is valid only up to second byte 0xBF,
// so 0xEB 0xC0 is no pair.
bool IsKanjiPair(unsigned char first, unsigned char second) {
  const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEA) ||
                    (first == 0xEB && second <= 0xBF);
  return lead && second >= 0x40 && second <= 0xFC && second != 0x7F;
}

// The run window of one segmentation: up to three closed runs waiting for a decision.
class Segmenter {
 public:
  Segmenter(QrAssumption version, QrSegmentList& out) : version_(version), out_(out) {}

  // Closes a run; `next` is the class of the run opened after it, if any.
  void Close(const QrRun& run, std::optional<QrClass> next) {
    // There is room for this run because Decide always leaves two runs behind.
    pending_[pendingCount_++] = run;
    if (pendingCount_ == 3) {
      Decide(next);
    }
  }

  // Empties the window at the end of the data.
  void Flush() {
    if (pendingCount_ == 2) {
      const QrRun ab = Merge(pending_[0], pending_[1]);
      // On equal cost the runs are merged. "A" and "1" under QR index 0 cost 19 + 18 = 37 bits
      // apart and 24 together, so they become one alphanumeric run.
      if (Cost(pending_[0]) + Cost(pending_[1]) < Cost(ab)) {
        EmitFirst();
      } else {
        pending_[0] = ab;
        pendingCount_ = 1;
      }
    }
    // Also reached after the split above, to emit the second run.
    if (pendingCount_ == 1) {
      EmitFirst();
    }
  }

  int Emitted() const { return out_.count; }

 private:
  int Cost(const QrRun& run) const { return QrSegmentBits(run.cls, run.length, version_); }

  static QrRun Merge(const QrRun& a, const QrRun& b) {
    return QrRun{QrMergeClass(a.cls, b.cls), a.length + b.length, a.start};
  }

  // Settles one step for three waiting runs: merge the first two, merge the last two, or emit the
  // first. Each outcome leaves two runs, and a merged run can be merged again when the next one
  // arrives.
  void Decide(std::optional<QrClass> next) {
    const QrRun& a = pending_[0];
    const QrRun& b = pending_[1];
    const QrRun& c = pending_[2];
    const QrRun ab = Merge(a, b);
    const QrRun bc = Merge(b, c);
    const QrRun abc = Merge(ab, c);
    // Tells whether b and c would be joined anyway, and so which cost for keeping a apart the
    // tests below compare with.
    const bool bcGains = Cost(bc) < Cost(b) + Cost(c);
    if (Cost(c) + Cost(ab) < Cost(abc)) {
      if ((!bcGains && Cost(a) + Cost(b) >= Cost(ab)) || (bcGains && Cost(a) + Cost(bc) >= Cost(c) + Cost(ab))) {
        return MergeFirstPair(ab);
      }
    } else if ((!bcGains && Cost(a) + Cost(b) + Cost(c) >= Cost(abc)) ||
               (bcGains && Cost(a) + Cost(bc) >= Cost(abc))) {
      // One byte segment for all three would be cheap enough, but b and c can form an alphanumeric
      // run that the next run extends. They are joined and a waits, as with "a", "1", "B" followed
      // by a digit run.
      const bool bcJoinsAlphanumeric =
          next.has_value() && QrMergeClass(bc.cls, *next) == QrClass::Alphanumeric;
      if (abc.cls == QrClass::Byte && Cost(b) + Cost(c) >= Cost(bc) && bcJoinsAlphanumeric) {
        return MergeSecondPair(bc);
      }
      return MergeFirstPair(ab);
    }
    // Here a is better kept apart. It is emitted at once unless b and c merge, at no extra cost,
    // into something narrower than byte.
    if (bc.cls == QrClass::Byte || Cost(b) + Cost(c) < Cost(bc)) {
      return EmitFirst();
    }
    MergeSecondPair(bc);
  }

  void MergeFirstPair(const QrRun& ab) {
    pending_[0] = ab;
    pending_[1] = pending_[2];
    pendingCount_ = 2;
  }

  void MergeSecondPair(const QrRun& bc) {
    pending_[1] = bc;
    pendingCount_ = 2;
  }

  void EmitFirst() {
    if (out_.count < static_cast<int>(out_.runs.size())) {
      out_.runs[out_.count] = pending_[0];
    }
    // Counts even when the run was not stored, so an overlong list still shows in the count.
    ++out_.count;
    for (int i = 1; i < pendingCount_; ++i) {
      pending_[i - 1] = pending_[i];
    }
    --pendingCount_;
  }

  QrAssumption version_;
  QrSegmentList& out_;
  std::array<QrRun, 3> pending_{};
  int pendingCount_ = 0;
};

}  // namespace

// The data must not be empty, as its first byte is read unchecked.
QrClass QrClassifyCharacter(std::string_view data, int& bytes) {
  bytes = 1;
  const auto first = static_cast<unsigned char>(data[0]);
  if (first >= '0' && first <= '9') {
    return QrClass::Numeric;
  }
  if (IsAlphanumericSymbol(first)) {
    return QrClass::Alphanumeric;
  }
  if (data.size() >= 2 && IsKanjiPair(first, static_cast<unsigned char>(data[1]))) {
    bytes = 2;
    return QrClass::Kanji;
  }
  return QrClass::Byte;
}

QrClass QrMergeClass(QrClass a, QrClass b) {
  if (a == b) {
    return a;
  }
  if (a == QrClass::Kanji || b == QrClass::Kanji) {
    return QrClass::Byte;
  }
  // Relies on the enumerators being ordered numeric, alphanumeric, byte.
  return a > b ? a : b;
}

int QrDataBits(QrClass cls, int n) {
  switch (cls) {
    case QrClass::Numeric: {
      // One digit left over takes 4 bits, two take 7: eight digits give 20 + 7 = 27.
      constexpr int kTail[] = {0, 4, 7};
      return 10 * (n / 3) + kTail[n % 3];
    }
    case QrClass::Alphanumeric:
      return 11 * (n / 2) + 6 * (n % 2);
    case QrClass::Byte:
      return 8 * n;
    case QrClass::Kanji:
      return 13 * ((n + 1) / 2);
  }
  return 0;
}

int QrSegmentBits(QrClass cls, int n, QrAssumption version) {
  if (version.kind == QrSymbolKind::Qr) {
    return 4 + QrCountBits(cls, QrCountGroup(version.index)) + QrDataBits(cls, n);
  }
  // The Micro QR mode indicator is as long as the version index, 0 bits in M1 to 3 in M4. Three
  // digits under M2 cost 1 + 4 + 10 = 15.
  return version.index + MicroQrCountBits(cls, version.index) + QrDataBits(cls, n);
}

void QrSegmentData(std::string_view data, QrAssumption version, QrSegmentList& out) {
  out.count = 0;
  out.complete = true;
  Segmenter window(version, out);
  std::optional<QrRun> open;
  int characters = 0;
  std::size_t at = 0;
  // Stopping at the segment limit leaves a run open, and closing it below pushes the count past
  // the limit. That is how the caller notices, since `complete` stays true.
  while (at < data.size() && window.Emitted() < kQrMaxSegments) {
    // Tested before a character is read, so data of exactly the maximum length is still complete.
    // A Kanji pair counts once.
    if (characters == kQrMaxCharacters) {
      out.complete = false;
      break;
    }
    int bytes = 1;
    const QrClass cls = QrClassifyCharacter(data.substr(at), bytes);
    if (open && open->cls == cls) {
      open->length += bytes;
    } else {
      if (open) {
        // The class of the new run lets Decide look one run ahead.
        window.Close(*open, cls);
      }
      open = QrRun{cls, bytes, static_cast<int>(at)};
    }
    at += static_cast<std::size_t>(bytes);
    ++characters;
  }
  // No run is open for empty data, which ends with no segments and `complete` true.
  if (open) {
    window.Close(*open, std::nullopt);
  }
  window.Flush();
}

}  // namespace rz::opos
