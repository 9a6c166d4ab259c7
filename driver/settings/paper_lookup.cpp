/*
 * Finds a paper by id, name or size and brings papers from three sources into one ResolvedPaper
 * for the geometry. ResolvePaper picks the source from the id in the DEVMODE and falls back to the
 * user-defined paper of the private part. Data-file papers are taken as they stand with their own
 * dot values, while custom and user-defined papers are clamped first and have their dots computed
 * from the clamped lengths. Returned item and paper pointers refer into the caller's data and
 * list, so they last no longer than those.
 */
#include "paper_lookup.h"

#include <cstdint>
#include <cstring>

namespace rz::driver {
namespace {

int32_t Clamped(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

// Width and length within the feature's smallest and largest value, when the data file has one.
int32_t WithinFeature(int32_t value, const DriverData& data, uint16_t number) {
  // Only the feature's first item counts: its field at 16 is the lower bound, the one at 18 the
  // upper.
  const DriverItem* range = data.First(number);
  return range ? Clamped(value, range->I16(16), range->I16(18)) : value;
}

// Sizes not negative; each margin within its side.
void ClampToPaper(ResolvedPaper& p) {
  // Width and length go first because they are the upper bounds for the margins. A width of -5
  // becomes 0 and forces left and right to 0; with width 800, a left margin of 900 becomes 800.
  p.width = Clamped(p.width, 0, INT32_MAX);
  p.length = Clamped(p.length, 0, INT32_MAX);
  p.left = Clamped(p.left, 0, p.width);
  p.right = Clamped(p.right, 0, p.width);
  p.top = Clamped(p.top, 0, p.length);
  p.bottom = Clamped(p.bottom, 0, p.length);
}

// Fields of an item cut off by the end of the file come out as 0, and nothing is clamped here.
ResolvedPaper FromDataFile(const DriverItem& item) {
  ResolvedPaper p;
  p.width = item.I32(paper::kWidth);
  p.length = item.I32(paper::kLength);
  p.left = item.I32(paper::kLeft);
  p.top = item.I32(paper::kTop);
  p.right = item.I32(paper::kRight);
  p.bottom = item.I32(paper::kBottom);
  p.widthDots = item.I32(paper::kWidthDots);
  p.lengthDots = item.I32(paper::kLengthDots);
  p.leftDots = item.I32(paper::kLeftDots);
  p.topDots = item.I32(paper::kTopDots);
  p.layout[0] = item.I16(paper::kLayout1);
  p.layout[1] = item.I16(paper::kLayout2);
  p.layout[2] = item.I16(paper::kLayout3);
  p.kind = item.I16(paper::kKind);
  return p;
}

// Call after clamping, or the dots would not match the final lengths. A width of 800 (80 mm) gives
// 800 * 100 / 125 = 640 dots.
void ComputeDots(ResolvedPaper& p) {
  p.widthDots = ToDots(p.width);
  p.lengthDots = ToDots(p.length);
  p.leftDots = ToDots(p.left);
  p.topDots = ToDots(p.top);
}

ResolvedPaper FromCustom(const CustomPaper& c) {
  ResolvedPaper p;
  p.width = c.PrintWidth;
  p.length = c.PaperLength;
  p.left = c.MarginLeft;
  p.top = c.MarginTop;
  p.right = c.MarginRight;
  p.bottom = c.MarginBottom;
  ClampToPaper(p);
  ComputeDots(p);
  // The geometry width above is PrintWidth; the full PaperWidth survives only here, reduced to its
  // low 16 bits, so 832 stays 832 but 70000 becomes 4464.
  p.layout[0] = static_cast<int16_t>(c.PaperWidth & 0xFFFF);
  p.layout[1] = c.LayoutLength;
  p.layout[2] = c.LayoutOffset;
  p.kind = c.PaperKind;
  return p;
}

ResolvedPaper FromUserPaper(const PrivateDevMode& priv, const DriverData& data) {
  ResolvedPaper p;
  p.width = priv.UserPaperWidth;
  p.length = priv.UserPaperLength;
  p.left = priv.UserPaperMarginLeft;
  p.top = priv.UserPaperMarginTop;
  p.right = priv.UserPaperMarginRight;
  p.bottom = priv.UserPaperMarginBottom;
  // The feature range comes before ClampToPaper, so the margins are held to the final size. Layout
  // and kind keep their zeros, since the private part supplies none here.
  p.width = WithinFeature(p.width, data, feature::kUserWidth);
  p.length = WithinFeature(p.length, data, feature::kUserLength);
  ClampToPaper(p);
  ComputeDots(p);
  return p;
}

}  // namespace

std::u16string_view FieldText(const char16_t* field, size_t capacity) {
  // The capacity bound matters for a field filled to the end without a zero. The result is a view
  // into the field, not a copy.
  size_t n = 0;
  while (n < capacity && field[n] != 0) ++n;
  return {field, n};
}

void SetFieldText(char16_t* field, size_t capacity, std::u16string_view text) {
  // Clearing the whole field removes old text and supplies the final zero. `text` must therefore
  // not point into the field, and capacity must be at least 1; 32 characters into a field of 32
  // keep 31.
  std::memset(static_cast<void*>(field), 0, capacity * sizeof(char16_t));
  const size_t n = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(static_cast<void*>(field), text.data(), n * sizeof(char16_t));
}

const DriverItem* FindDataFilePaper(const DriverData& data, int id) {
  const DriverItem* found = nullptr;
  int searched = 0;
  for (const auto& item : data.Items(feature::kPapers)) {
    if (searched++ == paper::kSearchLimit) break;
    // No break on a match, which is what lets a later duplicate replace an earlier one.
    if (item.I16(paper::kId) == id) found = &item;
  }
  return found;
}

const CustomPaper* FindCustomPaper(const CustomPaperList& customs, int id) {
  for (const auto& c : customs) {
    if (c.PaperId == id) return &c;
  }
  return nullptr;
}

uint16_t FindPaperId(const DriverData& data, const CustomPaperList& customs, uint16_t id,
                     std::u16string_view name, int32_t width, int32_t length) {
  const auto& papers = data.Items(feature::kPapers);
  // Runs one pair of tests over both lists. The first match wins here and the search has no
  // 64-item limit, unlike FindDataFilePaper.
  auto match = [&](auto&& dataFile, auto&& custom) -> uint16_t {
    for (const auto& item : papers) {
      if (dataFile(item)) return static_cast<uint16_t>(item.I16(paper::kId));
    }
    for (const auto& c : customs) {
      if (custom(c)) return c.PaperId;
    }
    return 0;
  };
  // A given name decides alone: when it matches nothing the result is 0, and id and size are not
  // tried.
  if (!name.empty()) {
    return match([&](const DriverItem& i) { return i.Name() == name; },
                 [&](const CustomPaper& c) { return FieldText(c.Name, 32) == name; });
  }
  if (id != 0) {
    return match([&](const DriverItem& i) { return i.I16(paper::kId) == id; },
                 [&](const CustomPaper& c) { return c.PaperId == id; });
  }
  // Both sides must be equal to the tenth of a millimetre; custom papers compare PaperWidth, not
  // the PrintWidth used for geometry.
  return match(
      [&](const DriverItem& i) {
        return i.I32(paper::kWidth) == width && i.I32(paper::kLength) == length;
      },
      [&](const CustomPaper& c) { return c.PaperWidth == width && c.PaperLength == length; });
}

ResolvedPaper ResolvePaper(const DriverDevMode& dev, const DriverData& data,
                       const CustomPaperList& customs) {
  const int id = dev.pub.dmPaperSize;
  if (id == kUserPaperId) return FromUserPaper(dev.priv, data);
  // The id range selects one list: an id in the custom range that is not in `customs` is not
  // looked up in the data file but goes to the fallback below.
  if (id >= kFirstCustomPaperId) {
    if (const CustomPaper* c = FindCustomPaper(customs, id)) return FromCustom(*c);
  } else if (const DriverItem* item = FindDataFilePaper(data, id)) {
    return FromDataFile(*item);
  }
  return FromUserPaper(dev.priv, data);
}

}  // namespace rz::driver
