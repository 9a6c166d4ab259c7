#pragma once
// The driver data file of the driver package, read whole and checked: features, their items
// and the items' display names. Every read is bounds-checked; a field outside the file is 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "settings_sources.h"

namespace rz::driver {

inline constexpr uint32_t kDataFileMark = 0xCCCCCCCC;

// Feature numbers in use.
namespace feature {
inline constexpr uint16_t kDevice = 1, kModel = 2, kUserWidth = 3, kUserLength = 4, kScale = 7,
                          kPapers = 8, kColour = 9, kResolution = 10, kSource = 11,
                          kMedia12 = 12, kMedia13 = 13, kBarcodes = 16, kDither = 20,
                          kTrackBar = 21, kDrawer = 23, kBuzzer = 24, kLogo = 27,
                          kSettingS = 32, kSettingD = 33, kMarkStart = 36, kMarkPage = 37,
                          kMarkEnd = 38, kCutMethod = 39, kCutDialog = 40, kSettingK = 42,
                          kBuzzerPatterns = 44, kFeature45 = 45;
}  // namespace feature

// Paper item fields (feature 8).
namespace paper {
inline constexpr size_t kId = 18, kWidth = 26, kLength = 30, kLeft = 34, kTop = 38, kRight = 42,
                        kBottom = 46, kWidthDots = 50, kLengthDots = 54, kLeftDots = 58,
                        kTopDots = 62, kKind = 74, kLayout1 = 76, kLayout2 = 78, kLayout3 = 80;
inline constexpr int kSearchLimit = 64;
}  // namespace paper

class DriverItem {
 public:
  DriverItem(std::span<const uint8_t> file, uint64_t offset) : file_(file), offset_(offset) {}
  int16_t Value() const { return I16(18); }
  uint16_t StringId() const { return U16(20); }
  int16_t I16(size_t at) const { return static_cast<int16_t>(Read(at, 2)); }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(Read(at, 2)); }
  int32_t I32(size_t at) const { return static_cast<int32_t>(Read(at, 4)); }
  // `count` bytes from `at`; bytes outside the file read as 0.
  std::vector<uint8_t> Bytes(size_t at, size_t count) const;
  const std::u16string& Name() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }

 private:
  uint64_t Read(size_t at, size_t width) const;
  std::span<const uint8_t> file_;
  uint64_t offset_;
  std::u16string name_;
};

struct DriverFeature {
  uint16_t number = 0;
  uint16_t defaultIndex = 0;
  std::vector<DriverItem> items;
};

class DriverData {
 public:
  // Checks the marks and the length, indexes the features and loads the display names;
  // none when any of it fails (`error` tells why).
  DriverData(const DriverData&) = delete;
  DriverData& operator=(const DriverData&) = delete;
  static std::unique_ptr<DriverData> Load(std::vector<uint8_t> bytes, const StringLoader& names,
                                          std::string* error = nullptr);

  uint32_t HeaderWord() const;  // the u32 at +8
  const DriverFeature* Feature(uint16_t number) const;
  const DriverItem* Default(uint16_t number) const;  // FindFeatureDefault
  const DriverItem* First(uint16_t number) const;
  const std::vector<DriverItem>& Items(uint16_t number) const;
  // The default item's value, or 0 when the feature or item is missing.
  int16_t DefaultValue(uint16_t number) const;
  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  DriverData() = default;
  bool Index(std::string* error);
  bool LoadNames(const StringLoader& names, std::string* error);
  std::vector<uint8_t> bytes_;
  std::vector<DriverFeature> features_;
};

}  // namespace rz::driver
