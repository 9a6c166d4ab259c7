/*
 * Loads the fixture data file whole, then damaged in one way at a time, and expects a damaged one
 * to be refused with an error text. Most damage is patched straight into the bytes by Put, with
 * Get following the file's own offsets to the place to spoil. The last two tests change the
 * resource texts instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "driver_data.h"
#include "rz240_fixture.h"

namespace rz::driver {
namespace {

using fixtures::TableStrings;

// Writes width bytes, lowest byte first; at + width must not pass the end of b.
void Put(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t Get(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v |= uint64_t{b[at + i]} << (8 * i);
  return v;
}

TEST(DriverData, FixtureLoadsWithNamesAndDefaults) {
  TableStrings texts(fixtures::Rz240Texts());
  auto data = DriverData::Load(fixtures::Rz240DataFile(), texts);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->HeaderWord(), fixtures::kHeaderWord);
  // ASSERT ends the test here on a shorter list, before indexes 0 and 3 are used.
  ASSERT_EQ(data->Items(feature::kPapers).size(), 4u);
  EXPECT_EQ(data->Items(feature::kPapers)[0].Name(), u"80 x 297 mm");
  EXPECT_EQ(data->Items(feature::kPapers)[3].I16(paper::kKind), 2);
  EXPECT_EQ(data->DefaultValue(feature::kDither), 260);
  EXPECT_EQ(data->Default(feature::kSettingD)->Value(), 13);
  EXPECT_EQ(data->Feature(99), nullptr);
  EXPECT_EQ(data->DefaultValue(99), 0);
  // Fields beyond the end of the file read as zero.
  EXPECT_EQ(data->Items(feature::kPapers)[0].I32(1u << 30), 0);
}

struct Corruption {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

class DriverDataRejects : public ::testing::TestWithParam<Corruption> {};

TEST_P(DriverDataRejects, CorruptFileIsNotUsed) {
  auto bytes = fixtures::Rz240DataFile();
  GetParam().apply(bytes);
  TableStrings texts(fixtures::Rz240Texts());
  std::string error;
  EXPECT_FALSE(DriverData::Load(bytes, texts, &error));
  EXPECT_FALSE(error.empty());
}

// The 8 bytes at 20 hold the position of the first feature, and those 24 bytes into it the
// position of its first item. The loop cases write an entry's own position into its first 8 bytes,
// so a walk along the list would come back to the same entry for ever unless the load detects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverDataRejects,
    ::testing::Values(
        Corruption{"FirstMark", [](auto& b) { b[0] = 0; }},
        Corruption{"LastMark", [](auto& b) { b.back() = 0; }},
        Corruption{"LengthWord", [](auto& b) { Put(b, 4, b.size() + 1, 4); }},
        Corruption{"Truncated", [](auto& b) { b.resize(b.size() - 8); }},
        Corruption{"Tiny", [](auto& b) { b.resize(8); }},
        Corruption{"FeatureOutside", [](auto& b) { Put(b, 20, b.size() - 8, 8); }},
        Corruption{"ItemOutside",
                   [](auto& b) { Put(b, Get(b, 20) + 24, 0xFFFFFFFFFFFFull, 8); }},
        Corruption{"ItemLoop",
                   [](auto& b) {
                     const uint64_t first = Get(b, Get(b, 20) + 24);
                     Put(b, first, first, 8);
                   }},
        Corruption{"FeatureLoop", [](auto& b) { Put(b, Get(b, 20), Get(b, 20), 8); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverData, MissingDisplayNameFailsTheLoad) {
  auto texts = fixtures::Rz240Texts();
  texts.erase(733);
  EXPECT_FALSE(DriverData::Load(fixtures::Rz240DataFile(), TableStrings(texts)));
}

TEST(DriverData, LongDisplayNamesAreCutToTheirRoom) {
  auto texts = fixtures::Rz240Texts();
  texts[101] = std::u16string(40, u'x');  // papers have room for 32 characters
  // The text table is a temporary gone after this line, so the name read below must be held by
  // data.
  auto data = DriverData::Load(fixtures::Rz240DataFile(), TableStrings(texts));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Items(feature::kPapers)[0].Name().size(), 31u);
}

}  // namespace
}  // namespace rz::driver
