#pragma once
#include <cstdint>

namespace rz::opos {

// Character classes of the QR segmenter, narrowest first.
enum class QrClass : std::uint8_t { Numeric, Alphanumeric, Byte, Kanji };

// Error-correction levels L, M, Q, H.
enum class QrLevel : std::uint8_t { L, M, Q, H };

inline constexpr int kQrVersionCount = 40;
inline constexpr int kMicroQrVersionCount = 4;

// Data codewords of QR Code model 2 version `index` + 1 at `level`.
int QrDataCodewords(int index, QrLevel level);

// Data bits of Micro QR M(`index` + 1) at `level`; 0 where the symbol has no such level.
int MicroQrDataBits(int index, QrLevel level);

// Count-indicator group of a QR version index: 0 for versions 1-9, 1 for 10-26, 2 for 27-40.
int QrCountGroup(int index);

// Count-indicator bits of a class in QR count group `group`.
int QrCountBits(QrClass cls, int group);

// Count-indicator bits of a class in Micro QR M(`index` + 1).
int MicroQrCountBits(QrClass cls, int index);

}  // namespace rz::opos
