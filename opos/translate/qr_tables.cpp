#include "opos/translate/qr_tables.h"

#include <array>

namespace rz::opos {
namespace {

// Data codewords per version (rows) and level L, M, Q, H (columns), model 2.
constexpr std::array<std::array<short, 4>, kQrVersionCount> kQrCodewords{{
    {19, 16, 13, 9},         {34, 28, 22, 16},        {55, 44, 34, 26},        {80, 64, 48, 36},
    {108, 86, 62, 46},       {136, 108, 76, 60},      {156, 124, 88, 66},      {194, 154, 110, 86},
    {232, 182, 132, 100},    {274, 216, 154, 122},    {324, 254, 180, 140},    {370, 290, 206, 158},
    {428, 334, 244, 180},    {461, 365, 261, 197},    {523, 415, 295, 223},    {589, 453, 325, 253},
    {647, 507, 367, 283},    {721, 563, 397, 313},    {795, 627, 445, 341},    {861, 669, 485, 385},
    {932, 714, 512, 406},    {1006, 782, 568, 442},   {1094, 860, 614, 464},   {1174, 914, 664, 514},
    {1276, 1000, 718, 538},  {1370, 1062, 754, 596},  {1468, 1128, 808, 628},  {1531, 1193, 871, 661},
    {1631, 1267, 911, 701},  {1735, 1373, 985, 745},  {1843, 1455, 1033, 793}, {1955, 1541, 1115, 845},
    {2071, 1631, 1171, 901}, {2191, 1725, 1231, 961}, {2306, 1812, 1286, 986}, {2434, 1914, 1354, 1054},
    {2566, 1992, 1426, 1096}, {2702, 2102, 1502, 1142}, {2812, 2216, 1582, 1222}, {2956, 2334, 1666, 1276},
}};

// Micro QR data bits, M1-M4 by level L, M, Q, H.
constexpr std::array<std::array<short, 4>, kMicroQrVersionCount> kMicroQrBits{{
    {20, 0, 0, 0},
    {40, 32, 0, 0},
    {84, 68, 0, 0},
    {128, 112, 80, 0},
}};

// Count-indicator lengths by class (numeric, alphanumeric, byte, Kanji).
constexpr std::array<std::array<std::uint8_t, 4>, 3> kQrCountBits{{
    {10, 9, 8, 8},
    {12, 11, 16, 10},
    {14, 13, 16, 12},
}};

// Micro QR count-indicator lengths by class, then by M1-M4.
constexpr std::array<std::array<std::uint8_t, 4>, 4> kMicroQrCountBits{{
    {3, 4, 5, 6},
    {2, 3, 4, 5},
    {2, 3, 4, 5},
    {1, 2, 3, 4},
}};

}  // namespace

int QrDataCodewords(int index, QrLevel level) {
  return kQrCodewords[index][static_cast<int>(level)];
}

int MicroQrDataBits(int index, QrLevel level) {
  return kMicroQrBits[index][static_cast<int>(level)];
}

int QrCountGroup(int index) {
  if (index < 9) {
    return 0;
  }
  return index < 26 ? 1 : 2;
}

int QrCountBits(QrClass cls, int group) {
  return kQrCountBits[group][static_cast<int>(cls)];
}

int MicroQrCountBits(QrClass cls, int index) {
  return kMicroQrCountBits[static_cast<int>(cls)][index];
}

}  // namespace rz::opos
