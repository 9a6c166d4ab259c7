/*
 * Pins the arithmetic that sizes barcodes: the width formula of the symbologies, the choice of the
 * module width that fits a limit, the font and space of the printed text, and the search for a
 * PDF417 layout. The functions are called directly with plain numbers and share no state. The
 * expected values are worked out by hand, and many sit exactly on a limit or one dot beside it.
 */
#include "opos/translate/barcode_width.h"

#include <gtest/gtest.h>

#include <vector>

#include "opos/translate/pdf417_size.h"

namespace rz::opos {
namespace {

using enum BarcodeSymbology;

struct WidthCase {
  BarcodeSymbology symbology;
  int n, w, v, s;
  std::int32_t width;
};

TEST(ComputeBarcodeWidth, FormulaPerSymbology) {
  // UPC-A and EAN-13 are 95 modules wide, UPC-E 51 and EAN-8 67, so module 2 gives 190, 102 and
  // 134. The 240 of Code 39 is 4 * (6 * 4 + 3 * 11) + 3 * 4.
  const std::vector<WidthCase> cases = {
      {UpcA, 11, 2, 0, 0, 190},   {Ean13, 12, 3, 0, 0, 285},  {UpcE, 11, 2, 0, 0, 102},
      {Ean8, 7, 2, 0, 0, 134},    {Code39, 2, 4, 11, 0, 240}, {Itf, 4, 2, 5, 0, 5 + 4 * 16 + 12},
      {Codabar, 5, 1, 3, 2, 11 * 3 + 2 * 13 + 6},             {Code93, 5, 2, 0, 3, 2 * (90 - 27 + 37)},
      {Code128, 4, 3, 0, 0, 3 * 68},                          {QrCode, 9, 5, 0, 0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeBarcodeWidth(c.symbology, c.n, c.w, c.v, c.s), c.width) << static_cast<int>(c.symbology);
  }
}

struct ModuleCase {
  BarcodeSymbology symbology;
  int n;
  std::int32_t limit;
  BarcodeTextPosition text;
  int module;
  std::int32_t width;
};

TEST(ChooseBarcodeModuleWidth, WidestThatFitsWithModuleTwoAsFallback) {
  using enum BarcodeTextPosition;
  // For Code 39, limit 300 takes module 4 with 240 dots because module 5 needs 303, and limit 303
  // just admits it. A huge limit stops at module 6. The fallback can exceed the limit: Code 128
  // returns 136 dots for a limit of 30, so a caller has to compare the width itself.
  const std::vector<ModuleCase> cases = {
      {Code39, 2, 300, None, 4, 240},      {Code39, 2, 303, None, 5, 303},  {Code39, 2, 10000, None, 6, 378},
      {Code128, 4, 30, None, 2, 136},      // nothing fits
      {UpcA, 11, 100, None, 1, 95},        {UpcA, 11, 100, Below, 2, 190},  // text needs module 2
      {Code128, 4, 100, Above, 2, 136},    {Code39, 2, 100, Below, 1, 63},  // Code 39 prints text at module 1
  };
  for (const auto& c : cases) {
    const auto chosen = ChooseBarcodeModuleWidth(c.symbology, BarcodeRotation::Normal, c.n, 0, c.limit, c.text);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->module, c.module) << static_cast<int>(c.symbology) << " limit " << c.limit;
    EXPECT_EQ(chosen->width, c.width) << static_cast<int>(c.symbology) << " limit " << c.limit;
  }
  // Rotation values 5 and 0 give no result at all, not even the fallback, although the same symbol
  // fits 300 dots when upright.
  EXPECT_FALSE(ChooseBarcodeModuleWidth(Code39, static_cast<BarcodeRotation>(5), 2, 0, 300, None));
  EXPECT_FALSE(ChooseBarcodeModuleWidth(Code39, static_cast<BarcodeRotation>(0), 2, 0, 300, None));
}

TEST(ChooseBarcodeTextFont, SmallerFontsAtModuleOne) {
  using enum BarcodeTextPosition;
  // At module 1 the ITF text shrinks to font 2, and its space is the height of 16 plus 2. Code 39
  // keeps a space of 26 at module 1, and without text the space is 0.
  const BarcodeTextFont itf = ChooseBarcodeTextFont(Itf, 1, Below);
  EXPECT_EQ(itf.font, 2);
  EXPECT_EQ(itf.height, 16);
  EXPECT_EQ(itf.space, 18);
  EXPECT_EQ(ChooseBarcodeTextFont(Codabar, 1, Above).font, 1);
  EXPECT_EQ(ChooseBarcodeTextFont(Itf, 2, Above).font, 0);
  EXPECT_EQ(ChooseBarcodeTextFont(Code39, 1, Above).space, 26);
  EXPECT_EQ(ChooseBarcodeTextFont(Itf, 1, None).space, 0);
  EXPECT_EQ(ChooseBarcodeTextFont(Itf, 1, None).font, 0);
}

TEST(ChoosePdf417Layout, OrderOfTheSearch) {
  // k = 11 codewords; wide box: rows outside, then columns, the largest module and factor.
  const auto wide = ChoosePdf417Layout(5, 400, 200);
  ASSERT_TRUE(wide);
  EXPECT_EQ((std::vector<int>{wide->columns, wide->rows, wide->module, wide->rowFactor}),
            (std::vector<int>{4, 3, 2, 8}));
  // A row has 17 * (4 + 4) + 1 = 137 modules, 274 dots at module 2; module 3 would need 411 of the
  // 400. The height is 3 rows * 2 * 8 = 48, and 4 * 3 = 12 places hold the 11 codewords.
  EXPECT_EQ(wide->Width(), 274);
  EXPECT_EQ(wide->Height(), 48);
  // Tall box: columns outside. One column needs 11 rows; module 2 of 172 dots.
  const auto tall = ChoosePdf417Layout(5, 180, 400);
  ASSERT_TRUE(tall);
  EXPECT_EQ((std::vector<int>{tall->columns, tall->rows, tall->module, tall->rowFactor}),
            (std::vector<int>{1, 11, 2, 8}));
  // Too low for any factor: the width-only layout with module 2 and factor 2.
  const auto low = ChoosePdf417Layout(100, 831, 12);
  // In 831 dots module 2 allows at most 20 columns, so 90 codewords need 5 rows. Even at factor 2
  // these are 20 dots high, more than the 12 of the box: this layout can be taller than asked.
  ASSERT_TRUE(low);
  EXPECT_EQ(low->module, 2);
  EXPECT_EQ(low->rowFactor, 2);
  EXPECT_GE(low->columns * low->rows, 100 - 16 + 6);
  // Nothing fits narrower than one column of module 2.
  EXPECT_FALSE(ChoosePdf417Layout(5, 171, 400));
  // 1200 - 16 + 6 is 1190 codewords, more than the 928 a PDF417 symbol can hold, so here the
  // width-only layout does not help either.
  EXPECT_FALSE(ChoosePdf417Layout(1200, 831, 12));
}

}  // namespace
}  // namespace rz::opos
