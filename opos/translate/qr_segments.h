#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "opos/translate/qr_tables.h"

namespace rz::opos {

enum class QrSymbolKind : std::uint8_t { Qr, MicroQr };

// The symbol version whose indicator lengths the bit counts assume: QR index 0-39 or
// Micro QR index 0-3 (M1-M4).
struct QrAssumption {
  QrSymbolKind kind = QrSymbolKind::Qr;
  int index = 0;
};

// A run of characters of one class: `length` bytes from `start`.
struct QrRun {
  QrClass cls = QrClass::Byte;
  int length = 0;
  int start = 0;
};

inline constexpr int kQrMaxSegments = 200;
// The most characters the segmenter walks; more than any symbol holds.
inline constexpr int kQrMaxCharacters = 7366;

// The segments of one segmentation. The window can flush a few segments beyond the limit,
// which is how an overlong list is seen.
struct QrSegmentList {
  std::array<QrRun, kQrMaxSegments + 4> runs{};
  int count = 0;
  // False when the data held more characters than the segmenter walks.
  bool complete = true;
};

// The class of the character at `data[0]`; `bytes` becomes 2 for a Kanji character, else 1.
QrClass QrClassifyCharacter(std::string_view data, int& bytes);

// The wider of two classes; Kanji with any other class gives byte.
QrClass QrMergeClass(QrClass a, QrClass b);

// Data bits of `n` bytes of a class, without mode and count indicators.
int QrDataBits(QrClass cls, int n);

// Mode indicator, count indicator and data bits of a segment under an assumed version.
int QrSegmentBits(QrClass cls, int n, QrAssumption version);

// Splits the data into mode segments, choosing merges by their bit counts under `version`.
// Works only in `out`; no allocation.
void QrSegmentData(std::string_view data, QrAssumption version, QrSegmentList& out);

}  // namespace rz::opos
