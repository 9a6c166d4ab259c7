// The receipt station turns a translated block into command bytes with the service object's
// values at send time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_printer_fixture.h"

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Stage = testing::FakePrinterTest::Stage;

class StationTranslateTest : public testing::FakePrinterTest {
 protected:
  // The command bytes of `text` after its leading setting items.
  Bytes Emitted(const std::string& text) {
    auto block = Station().TranslatePrintData(CRJDevice::kReceipt,
                                              std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                              kSkipKanjiPass, 0);
    Station().TakeTranslationValues();  // as the block is queued
    Station().TranslateTokens(*block);
    Bytes bytes;
    for (const auto& item : block->items) {
      if (item.code == kItemSettingHeader) continue;
      bytes.insert(bytes.end(), item.data.begin(), item.data.end());
    }
    return bytes;
  }
};

// ESC |fP feeds RecLinesToPaperCut lines, which follows RecLineSpacing: 30 dots need 4 lines
// to move 96 dots, 16 dots need 6.
TEST_F(StationTranslateTest, FeedAndCutFeedsTheLinesToTheCutter) {
  Bring(Stage::Enabled);
  printer->SetPropertyNumber(PIDXPtr_RecLineSpacing, 30);
  ASSERT_EQ(printer->GetPropertyNumber(PIDXPtr_RecLinesToPaperCut), 4);
  EXPECT_EQ(Emitted("\x1b|fP"), (Bytes{0x1B, 0x64, 0x04, 0x1B, 0x69}));
  printer->SetPropertyNumber(PIDXPtr_RecLineChars, 72);  // font 3: 16-dot lines
  printer->SetPropertyNumber(PIDXPtr_RecLineSpacing, 16);
  ASSERT_EQ(printer->GetPropertyNumber(PIDXPtr_RecLinesToPaperCut), 6);
  EXPECT_EQ(Emitted("\x1b|50fP"), (Bytes{0x1B, 0x64, 0x06, 0x1B, 0x6D}));
}

}  // namespace
}  // namespace rz::opos
