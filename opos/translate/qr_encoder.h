#pragma once
#include <cstdint>
#include <string_view>

#include "opos/translate/qr_segments.h"

namespace rz::opos {

// Bar-code kind that selects QR Code model 2 in QrEncode; any other selects Micro QR.
inline constexpr int kQrEncodeKindQr = 10;

inline constexpr int kQrEncodeOk = 0;
inline constexpr int kQrEncodeNoVersion = -1;
inline constexpr int kQrEncodeTooManySegments = -2;

// The answer of the sizing routine: status, and on success the chosen version.
struct QrSymbolSize {
  int status = kQrEncodeNoVersion;
  QrSymbolKind kind = QrSymbolKind::Qr;
  // QR index 0-39 (versions 1-40) or Micro QR index 0-3 (M1-M4).
  int versionIndex = -1;

  // Modules across the symbol.
  int Modules() const { return kind == QrSymbolKind::Qr ? 21 + 4 * versionIndex : 11 + 2 * versionIndex; }
};

// Level argument of QrEncode: 1, 2 and 3 select M, Q and H, any other value L.
QrLevel QrLevelFromArgument(int level);

// Smallest QR version that holds the segments at the level, or -1.
int QrChooseVersion(const QrSegmentList& segments, QrLevel level);

// Smallest Micro QR version (index 0-3) that holds the segments at the level, or -1.
int MicroQrChooseVersion(const QrSegmentList& segments, QrLevel level);

// Predicts the version the printer draws for the data. Each call works in its own work
// area on the stack: calls from several threads do not meet, and nothing is allocated.
QrSymbolSize QrEncode(std::string_view data, int kind, int level);

}  // namespace rz::opos
