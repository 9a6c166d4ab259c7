/*
 * Decides which bar-code records a printer can offer, in what order, and which values the page
 * accepts for them. DefinitionUsable underlies counting, listing, slot choice and the font check:
 * a record with an empty name is a free slot, and some kinds need a capability bit. KindInfo reads
 * a kind's ranges from the driver data, PanelNumbers puts them or fixed ranges into the panel's
 * numbers, and RefusalMessage judges a value against one such number. Panel parameters live at
 * byte offsets of the record, so what a byte means depends on the kind.
 */
#include "barcode_definitions.h"

#include <algorithm>
#include <cstring>

namespace rz::ui {
namespace {

using driver::BarcodeRecord;

constexpr int kMessageSmallRange = 42, kMessageHeight = 43, kMessageSymbolWidth = 51,
              kMessageModule = 1432, kMessageHeightRange = 1433, kMessageWidthRange = 1434;
// The non-negative half of int16_t, the type in which Param and SetParam handle a value.
constexpr ValueRange kUnchecked{0, 32767};

char16_t Fold(char16_t ch) {
  // Covers ASCII and the Latin-1 capitals, which lie 0x20 below their small letters; 0xD7 is the
  // multiplication sign and stays as it is. Other characters compare by code, whatever the system
  // locale.
  if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) return ch + 0x20;
  return ch;
}

bool LessIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

bool IsBlank(char16_t ch, bool japanese) { return ch == u' ' || (japanese && ch == 0x3000); }

uint8_t* Bytes(BarcodeRecord& r) { return reinterpret_cast<uint8_t*>(&r); }
const uint8_t* Bytes(const BarcodeRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

// Runs to the end of the record and so overlaps the linear panel's number at 110; a record uses
// one or the other, depending on its kind.
constexpr size_t kPostalAt = 106, kPostalBytes = sizeof(BarcodeRecord) - kPostalAt;

}  // namespace

// The first item with the kind's value wins. A kind without an item keeps the initial values, so
// it is unchecked and PanelNumbers gives it the wide range without messages.
BarcodeKindInfo KindInfo(const driver::DriverData& data, int kind) {
  BarcodeKindInfo info;
  for (const auto& item : data.Items(driver::feature::kBarcodes)) {
    if (item.Value() != kind) continue;
    info.nameId = item.U16(22);
    info.checked = item.I16(24) == 1;
    info.module = {item.I16(26), item.I16(28)};
    info.height = {item.I16(30), item.I16(32)};
    info.width = {item.I16(34), item.I16(36)};
    // One word carries both flags: 2 means symbol width only, 3 means both fields.
    info.readableText = (item.I16(38) & 0x1) != 0;
    info.symbolWidth = (item.I16(38) & 0x2) != 0;
    break;
  }
  return info;
}

uint32_t KindCapability(int kind) {
  if (kind == 0) return 0x10;
  if (kind == 10) return 0x20;
  if (kind == 11) return 0x80;
  if (kind >= 12 && kind <= 18) return 0x400;
  if (kind == 19) return 0x20000;
  return 0;
}

bool KindUsable(int kind, uint32_t capabilities) {
  const uint32_t bit = KindCapability(kind);
  return bit == 0 || (capabilities & bit) != 0;
}

bool DefinitionUsable(const BarcodeRecord& r, uint32_t capabilities) {
  return r.name[0] != 0 && KindUsable(r.kind, capabilities);
}

int CountUsable(std::span<const BarcodeRecord> records, uint32_t capabilities) {
  return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
    return DefinitionUsable(r, capabilities);
  }));
}

std::vector<int> ListOrder(std::span<const BarcodeRecord> records, const driver::DriverData& data,
                           uint32_t capabilities) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    if (DefinitionUsable(records[i], capabilities)) order.push_back(i);
  }
  // The sort moves indices, not records, so the results still address the caller's slots. Being
  // stable, it leaves names that differ only in case in slot order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const bool ca = KindInfo(data, records[a].kind).checked;
    const bool cb = KindInfo(data, records[b].kind).checked;
    if (ca != cb) return ca;
    return LessIgnoringCase(RecordName(records[a]), RecordName(records[b]));
  });
  return order;
}

int SlotForNewDefinition(std::span<const BarcodeRecord> records, uint32_t capabilities) {
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    if (records[i].name[0] == 0) return i;
  }
  // A second pass, so that an empty slot 5 is preferred to an unusable definition in slot 2. Every
  // record has a name by now, so the slot found here holds a definition that the new one will
  // replace.
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    if (!DefinitionUsable(records[i], capabilities)) return i;
  }
  return -1;
}

int PanelTemplate(int kind) {
  switch (kind) {
    case 0: return panel::kQrCode;
    case 10: case 255: return panel::kPdf417;
    case 11: return panel::kDataMatrix;
    case 19: return panel::kMaxiCode;
    default: return panel::kLinear;
  }
}

std::u16string RecordName(const BarcodeRecord& r) {
  // A name may fill the whole array without a terminator; the search then ends at the array's end.
  const auto* end = std::find(std::begin(r.name), std::end(r.name), u'\0');
  return std::u16string(std::begin(r.name), end);
}

std::string RecordFont(const BarcodeRecord& r) {
  const auto* end = std::find(std::begin(r.fontName), std::end(r.fontName), '\0');
  return std::string(std::begin(r.fontName), end);
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // Neither name sorting before the other means they are equal under the folding that ListOrder
  // uses.
  return a.size() == b.size() && !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

bool NameAllowed(std::u16string_view name, bool japanese) {
  if (name.empty()) return false;
  if (name.find(u'@') != std::u16string_view::npos) return false;
  return !IsBlank(name.front(), japanese) && !IsBlank(name.back(), japanese);
}

bool FontTaken(std::span<const BarcodeRecord> records, uint32_t capabilities, int except,
               std::string_view font) {
  if (font.empty()) return false;
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    // Fonts are compared exactly, case included, unlike names. An `except` of -1 leaves no record
    // out.
    if (i != except && DefinitionUsable(records[i], capabilities) && RecordFont(records[i]) == font) {
      return true;
    }
  }
  return false;
}

template <typename T>
T Get(const BarcodeRecord& r, int offset) {
  T v{};
  // Copying the bytes works at any alignment. The offset is not checked: offset plus value size
  // must stay within the record.
  std::memcpy(&v, Bytes(r) + offset, sizeof v);
  return v;
}

template <typename T>
void Put(BarcodeRecord& r, int offset, T value) {
  std::memcpy(Bytes(r) + offset, &value, sizeof value);
}

int16_t Param(const BarcodeRecord& r, int offset) { return Get<int16_t>(r, offset); }
void SetParam(BarcodeRecord& r, int offset, int16_t value) { Put(r, offset, value); }
int32_t Param32(const BarcodeRecord& r, int offset) { return Get<int32_t>(r, offset); }
void SetParam32(BarcodeRecord& r, int offset, int32_t value) { Put(r, offset, value); }

std::string PostalCode(const BarcodeRecord& r) {
  const auto* at = reinterpret_cast<const char*>(Bytes(r) + kPostalAt);
  // Stops one byte before the end of the record, so the result is bounded even when no terminator
  // is stored.
  return std::string(at, std::find(at, at + kPostalBytes - 1, '\0'));
}

void SetPostalCode(BarcodeRecord& r, std::string_view code) {
  uint8_t* at = Bytes(r) + kPostalAt;
  // Clearing first removes the rest of a longer earlier code, and since the copy leaves out the
  // last byte, a terminator always remains.
  std::memset(at, 0, kPostalBytes);
  std::memcpy(at, code.data(), std::min(code.size(), kPostalBytes - 1));
}

std::vector<PanelNumber> PanelNumbers(int panelTemplate, const BarcodeKindInfo& kind) {
  switch (panelTemplate) {
    case panel::kQrCode:
      return {{85, 93, 104, {3, 12}, 48}};
    case panel::kPdf417:
      return {{1085, 1093, 100, {0, 30}, 44},
              {1094, 1095, 102, {3, 90}, 45, true},
              {1096, 1097, 104, {2, 8}, 46},
              {1098, 1099, 106, {2, 8}, 47}};
    case panel::kDataMatrix:
      // The offsets jump from 102 to 108 because the 32-bit parameter at 104 takes the four bytes
      // between.
      return {{148, 149, 102, {0, 144}, 49}, {153, 154, 108, {3, 16}, 50}};
    case panel::kMaxiCode:
      return {{1409, 1410, 102, {0, 999}, 0}, {1412, 1413, 104, {0, 999}, 0}};
    default: {
      std::vector<PanelNumber> numbers;
      if (kind.checked) {
        // The message follows the upper limit read from the driver data: a module limit of 6
        // selects message 42, any other limit 1432. Height and symbol width choose theirs the same
        // way.
        numbers.push_back({78, 91, 100, kind.module,
                           kind.module.high == 6 ? kMessageSmallRange : kMessageModule});
        numbers.push_back({79, 92, 102, kind.height,
                           kind.height.high == 255 ? kMessageHeight : kMessageHeightRange});
      } else {
        numbers.push_back({78, 91, 100, kUnchecked, 0});
        numbers.push_back({79, 92, 102, kUnchecked, 0});
      }
      if (kind.symbolWidth) {
        numbers.push_back({1404, 1405, 110, kind.width,
                           kind.width.high == 6 ? kMessageSymbolWidth : kMessageWidthRange});
      }
      return numbers;
    }
  }
}

int RefusalMessage(const PanelNumber& n, int value) {
  // Comes before the range test, so the MaxiCode numbers are never refused here although they
  // carry a range of 0 to 999.
  if (n.message == 0) return 0;
  if (n.zeroToo && value == 0) return 0;
  return value < n.range.low || value > n.range.high ? n.message : 0;
}

int PostalCodeMessage(int mode, std::u16string_view code) {
  constexpr int kNumeric = 1435, kAlphanumeric = 1436;
  const auto all = [&](auto allowed) { return std::all_of(code.begin(), code.end(), allowed); };
  const auto digit = [](char16_t ch) { return ch >= u'0' && ch <= u'9'; };
  if (mode == 0) {
    // Mode 0 takes one to nine digits; an empty code is refused as well.
    return !code.empty() && code.size() <= 9 && all(digit) ? 0 : kNumeric;
  }
  if (mode == 1) {
    const auto allowed = [&](char16_t ch) {
      return digit(ch) || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u' ' ||
             (ch >= 0x22 && ch <= 0x2F);
    };
    return code.size() == 6 && all(allowed) ? 0 : kAlphanumeric;
  }
  return 0;
}

}  // namespace rz::ui
