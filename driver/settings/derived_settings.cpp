/*
 * Recomputes the private fields that follow from others: the buzzer times from the chosen pattern,
 * and the geometry block from the resolved paper, orientation, scale and resolution.
 * UpdateDerivedSettings is the way in and must run once those inputs are final. The geometry is
 * first built as pairs of words, turned for landscape where needed, and then laid over the block
 * in one copy. Scaling goes through MulDiv, which other code can call too.
 */
#include "derived_settings.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "paper_lookup.h"

namespace rz::driver {
namespace {

constexpr int16_t kBuzzerNone = 0, kBuzzerUser = 256, kBuzzerDrawerPort = 512;

void UpdateBuzzerTimes(DriverDevMode& dev, const DriverData& data) {
  PrivateDevMode& p = dev.priv;
  if (p.BuzzerPattern == kBuzzerNone || p.BuzzerPattern == kBuzzerDrawerPort) {
    p.BuzzerOnTime = p.BuzzerOffTime = 0;
  } else if (p.BuzzerPattern == kBuzzerUser) {
    p.BuzzerOnTime = p.BuzzerUserOnTime;
    p.BuzzerOffTime = p.BuzzerUserOffTime;
  } else {
    // The first item with this value wins; if none has it, the times already stored stay.
    for (const auto& item : data.Items(feature::kBuzzerPatterns)) {
      if (item.Value() == p.BuzzerPattern) {
        p.BuzzerOnTime = item.I16(22);
        p.BuzzerOffTime = item.I16(24);
        break;
      }
    }
  }
}

// a - b - c, never below 0 nor beyond 32 bits: the lengths come from files and callers.
int32_t Remainder(int32_t a, int32_t b, int32_t c) {
  // Widened before subtracting so that the difference cannot overflow. 800 with margins 40 and 40
  // leaves 720; 50 with the same margins gives 0, not -30.
  const int64_t rest = int64_t{a} - b - c;
  return rest < 0 ? 0 : static_cast<int32_t>(rest < INT32_MAX ? rest : INT32_MAX);
}

int32_t Scaled(int32_t value, int16_t scale) {
  return scale == 100 ? value : MulDiv(value, scale, 100);
}

// Words +0..+119 of the block as pairs, written in order.
struct GeometryWords {
  int32_t w[30] = {};
  void Set(int index, int32_t a, int32_t b) {
    w[2 * index] = a;
    w[2 * index + 1] = b;
  }
  void Copy(int to, int from) { Set(to, w[2 * from], w[2 * from + 1]); }
};

PaperGeometry ComputeGeometry(const DriverDevMode& dev, const ResolvedPaper& p) {
  // The order is the block's own: entry n fills words 2n and 2n + 1, so kCopy88, entry 11, lands
  // at byte 88. Moving an entry shifts the later fields.
  enum { kMarginDots, kMargins, kSizeDots, kSize, kPrintableDots, kPrintable, kCopy48, kCopy56,
         kCopy64, kScaledPrintable, kScaledResolution, kCopy88, kCopy96, kCopy104, kCopy112 };
  const bool landscape = dev.pub.dmOrientation == 2;
  const int32_t printW = Remainder(p.width, p.right, p.left);
  const int32_t printL = Remainder(p.length, p.bottom, p.top);
  const int32_t printWDots = ToDots(printW), printLDots = ToDots(printL);
  GeometryWords g;
  if (!landscape) {
    g.Set(kMarginDots, p.leftDots, p.topDots);
    g.Set(kMargins, p.left, p.top);
    g.Set(kSizeDots, p.widthDots, p.lengthDots);
    g.Set(kSize, p.width, p.length);
    g.Set(kPrintableDots, printWDots, printLDots);
    g.Set(kPrintable, printW, printL);
  } else {
    // Turned to landscape, the paper's top margin comes first and its right margin second. The
    // right margin in dots is what the width leaves over, so the parts add up: 640 - 576 - 32 =
    // 32.
    g.Set(kMarginDots, p.topDots, Remainder(p.widthDots, printWDots, p.leftDots));
    g.Set(kMargins, p.top, p.right);
    g.Set(kSizeDots, p.lengthDots, p.widthDots);
    g.Set(kSize, p.length, p.width);
    g.Set(kPrintableDots, printLDots, printWDots);
    g.Set(kPrintable, printL, printW);
  }
  // The copies repeat pairs already turned for the orientation, so they must follow the branch
  // above.
  g.Copy(kCopy48, kMarginDots);
  g.Copy(kCopy56, kSizeDots);
  g.Copy(kCopy64, kPrintableDots);
  const int16_t scale = dev.pub.dmScale;
  g.Set(kScaledPrintable, Scaled(printW, scale), Scaled(printL, scale));
  if (landscape) g.Set(kScaledPrintable, Scaled(printL, scale), Scaled(printW, scale));
  g.Set(kScaledResolution, Scaled(dev.pub.dmPrintQuality, scale),
        Scaled(dev.pub.dmYResolution, scale));
  g.Copy(kCopy88, kPrintableDots);
  g.Copy(kCopy96, kMarginDots);
  g.Copy(kCopy104, kSizeDots);
  g.Copy(kCopy112, kPrintableDots);

  PaperGeometry out{};
  // The 30 words take 120 bytes and end where `zero` begins; that field keeps the 0 of the
  // initialiser.
  static_assert(sizeof g.w == offsetof(PaperGeometry, zero));
  std::memcpy(&out, g.w, sizeof g.w);
  out.hundred = 100;
  out.bitsPerPel = static_cast<int16_t>(dev.pub.dmBitsPerPel);
  out.rotation = landscape ? 270 : 0;
  out.orientation = landscape ? 2 : 1;
  for (int i = 0; i < 3; ++i) out.layoutWords[i] = p.layout[i];
  out.paperMargins[0] = p.left;
  out.paperMargins[1] = p.top;
  out.paperMargins[2] = p.right;
  out.paperMargins[3] = p.bottom;
  return out;
}

}  // namespace

int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t{value} * numerator;
  const int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  // Half the divisor is added to the magnitude before the truncating division, and the sign is put
  // back at the end: 203 × 150 / 100 is 30500 / 100 = 305, and -203 gives -305.
  const int64_t magnitude = (product < 0 ? -product : product) + half;
  const int64_t quotient = magnitude / (denominator < 0 ? -int64_t{denominator} : denominator);
  // As the system's MulDiv: a result beyond 32 bits gives -1.
  if (quotient > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(negative ? -quotient : quotient);
}

void UpdateDerivedSettings(DriverDevMode& dev, const DriverData& data,
                           const CustomPaperList& customs) {
  UpdateBuzzerTimes(dev, data);
  // The block is replaced as a whole, so geometry that arrived with a merged private part does not
  // survive.
  const PaperGeometry geometry = ComputeGeometry(dev, ResolvePaper(dev, data, customs));
  std::memcpy(&dev.priv.Geometry, &geometry, sizeof geometry);
}

}  // namespace rz::driver
