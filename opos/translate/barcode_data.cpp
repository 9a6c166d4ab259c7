/*
 * Decides whether data can be encoded in a symbology and counts what the width formulas need. The
 * length is tested first and the characters second, and that order matters: the character checks
 * index into the data without testing bounds, relying on the minimum lengths already enforced. An
 * accepted text yields its character count and a count of special characters, whose meaning
 * differs by symbology.
 */
#include "opos/translate/barcode_data.h"

#include <algorithm>
#include <string_view>

namespace rz::opos {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view data) { return std::all_of(data.begin(), data.end(), IsDigit); }

bool IsCode39Character(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || std::string_view(" $%+-./").find(c) != std::string_view::npos;
}

// The UPC and EAN pairs are the lengths without and with the check digit. ITF encodes digits in
// pairs, so its length must be even. Codabar needs two end letters around at least one character,
// and Code 128 a two-byte selector followed by at least one more byte.
bool LengthAccepted(BarcodeSymbology symbology, std::size_t n) {
  switch (symbology) {
    case BarcodeSymbology::UpcA:
    case BarcodeSymbology::UpcE:
      return n == 11 || n == 12;
    case BarcodeSymbology::Ean13:
      return n == 12 || n == 13;
    case BarcodeSymbology::Ean8:
      return n == 7 || n == 8;
    case BarcodeSymbology::Code39:
    case BarcodeSymbology::Code93:
      return n >= 1 && n <= kLinearDataLimit;
    case BarcodeSymbology::Itf:
      return n >= 2 && n % 2 == 0 && n <= kLinearDataLimit;
    case BarcodeSymbology::Codabar:
    case BarcodeSymbology::Code128:
      return n >= 3 && n <= kLinearDataLimit;
    case BarcodeSymbology::Pdf417:
      return n >= 1 && n <= 1069;
    case BarcodeSymbology::QrCode:
      return n >= 1 && n <= 7089;
    case BarcodeSymbology::MicroQr:
      return n >= 1 && n <= 35;
  }
  return false;
}

// Digit at position `i`, as a number.
int DigitAt(std::string_view data, std::size_t i) { return data[i] - '0'; }

bool ZerosBetween(std::string_view data, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    if (data[i] != '0') {
      return false;
    }
  }
  return true;
}

// Takes the 11 or 12 digit UPC-A form and asks whether its zeros can be squeezed out. Each
// alternative is one suppression pattern: 01200000345 passes by the first, 01230000045 by the
// second, 01234000005 by the third and 01234500006 by the fourth. 01234500004 is refused, since
// the fourth needs a last digit of 5 or more.
bool UpcEZeroSuppressible(std::string_view data) {
  if (data[0] != '0') {
    return false;
  }
  const int d3 = DigitAt(data, 3);
  const int d4 = DigitAt(data, 4);
  const int d5 = DigitAt(data, 5);
  return (d3 <= 2 && ZerosBetween(data, 4, 7)) || (d3 >= 3 && ZerosBetween(data, 4, 8)) ||
         (d4 >= 1 && ZerosBetween(data, 5, 9)) || (d5 >= 1 && ZerosBetween(data, 6, 9) && DigitAt(data, 10) >= 5);
}

std::optional<BarcodeDataMeasure> CheckCodabar(std::string_view data) {
  auto isEnd = [](char c) { return c >= 'A' && c <= 'D'; };
  if (!isEnd(data.front()) || !isEnd(data.back())) {
    return std::nullopt;
  }
  // Starts at 2 for the end letters, which are as wide as the four punctuation marks counted
  // below. "A12+B" measures 5 characters, 3 of them special.
  int special = 2;
  for (char c : data.substr(1, data.size() - 2)) {
    if (std::string_view("+:./").find(c) != std::string_view::npos) {
      ++special;
    } else if (!IsDigit(c) && c != '$' && c != '-') {
      return std::nullopt;
    }
  }
  return BarcodeDataMeasure{static_cast<int>(data.size()), special};
}

std::optional<BarcodeDataMeasure> CheckCode93(std::string_view data) {
  int special = 0;
  for (char c : data) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return std::nullopt;
    }
    // Here special means the cheap characters: one from the Code 39 set takes one symbol
    // character, others take two. "Ab" gives n = 2 and s = 1, and the width formula's 18n - 9s
    // makes that 27 modules, three symbol characters.
    special += IsCode39Character(c) ? 1 : 0;
  }
  return BarcodeDataMeasure{static_cast<int>(data.size()), special};
}

// Code 128 with its code-set selector and two-character codes.
class Code128Scan {
 public:
  explicit Code128Scan(std::string_view data) : data_(data) {}

  // Walks the data once, taking "{" with the byte after it as one symbol character and any other
  // byte as one. Subtracting the number of such pairs from the length gives n, with the opening
  // selector included. "{BAB{C" plus one byte is 7 bytes with 2 pairs, so n is 5.
  std::optional<BarcodeDataMeasure> Run() {
    if (data_[0] != '{' || !SwitchTo(data_[1])) {
      return std::nullopt;
    }
    int codes = 1;
    std::size_t at = 2;
    while (at < data_.size()) {
      if (data_[at] == '{') {
        if (at + 1 == data_.size() || !TakeCode(data_[at + 1])) {
          return std::nullopt;
        }
        ++codes;
        at += 2;
      } else {
        if (!TakeByte(static_cast<unsigned char>(data_[at]))) {
          return std::nullopt;
        }
        ++at;
      }
    }
    if (shifted_) {
      return std::nullopt;  // a shift with no character after it
    }
    return BarcodeDataMeasure{static_cast<int>(data_.size()) - codes, 0};
  }

 private:
  bool SwitchTo(char set) {
    if (set != 'A' && set != 'B' && set != 'C') {
      return false;
    }
    set_ = set;
    return true;
  }

  bool TakeCode(char code) {
    if (shifted_) {
      return false;
    }
    // The accepted codes depend on the set in force. A literal brace exists only in set B, written
    // "{{", and set C has no shift. Digits and the brace leave the set unchanged.
    const std::string_view accepted = set_ == 'A' ? "BCS1234" : set_ == 'B' ? "ACS1234{" : "AB1";
    if (accepted.find(code) == std::string_view::npos) {
      return false;
    }
    if (code == 'S') {
      shifted_ = true;
    } else if (code == 'A' || code == 'B' || code == 'C') {
      set_ = code;
    }
    return true;
  }

  bool TakeByte(unsigned char byte) {
    char rule = set_;
    // A shift lends the other set to exactly one byte and is then spent. It can be pending only in
    // set A or B, as set C refuses the code.
    if (shifted_) {
      rule = set_ == 'A' ? 'B' : 'A';
      shifted_ = false;
    }
    switch (rule) {
      case 'A':
        return byte <= 0x5F;
      case 'B':
        return byte >= 0x20 && byte <= 0x7F;
      default:
        // In set C a byte is itself the value of a digit pair, 0 to 99, and not an ASCII digit.
        return byte <= 99;
    }
  }

  std::string_view data_;
  char set_ = 'B';
  bool shifted_ = false;
};

std::optional<BarcodeDataMeasure> CheckCharacters(BarcodeSymbology symbology, std::string_view data) {
  const BarcodeDataMeasure plain{static_cast<int>(data.size()), 0};
  switch (symbology) {
    case BarcodeSymbology::UpcE:
      if (!AllDigits(data) || !UpcEZeroSuppressible(data)) {
        return std::nullopt;
      }
      return plain;
    case BarcodeSymbology::UpcA:
    case BarcodeSymbology::Ean13:
    case BarcodeSymbology::Ean8:
    case BarcodeSymbology::Itf:
      return AllDigits(data) ? std::optional(plain) : std::nullopt;
    case BarcodeSymbology::Code39:
      return std::all_of(data.begin(), data.end(), IsCode39Character) ? std::optional(plain) : std::nullopt;
    case BarcodeSymbology::Codabar:
      return CheckCodabar(data);
    case BarcodeSymbology::Code93:
      return CheckCode93(data);
    case BarcodeSymbology::Code128:
      return Code128Scan(data).Run();
    // These symbols take any byte values, so length is the only test on their data.
    case BarcodeSymbology::Pdf417:
    case BarcodeSymbology::QrCode:
    case BarcodeSymbology::MicroQr:
      return plain;
  }
  return std::nullopt;
}

}  // namespace

std::optional<BarcodeDataMeasure> CheckBarcodeData(BarcodeSymbology symbology, std::string_view data) {
  if (!LengthAccepted(symbology, data.size())) {
    return std::nullopt;
  }
  return CheckCharacters(symbology, data);
}

}  // namespace rz::opos
