/*
 * Turns the raw bytes of a data file into an index of features and items that callers query by
 * feature number. Load takes over the buffer and checks its frame, then Index follows two levels
 * of linked records, and LoadNames runs last because it sets names on the items Index made. Items
 * keep a span into the buffer and an offset instead of copied fields, so they are usable only
 * while their DriverData lives. Later lookups answer from the index and turn a missing feature
 * into null, zero or an empty list.
 */
#include "driver_data.h"

#include <set>

namespace rz::driver {
namespace {

constexpr size_t kFeatureRecordSize = 32;
constexpr size_t kItemMinSize = 24;

uint64_t ReadLE(std::span<const uint8_t> bytes, uint64_t at, size_t width) {
  // Comparing against the bytes left avoids the sum at + width, which a huge link could wrap. With
  // 30 bytes, a 4-byte read at 28 has 2 left and gives 0.
  if (at > bytes.size() || width > bytes.size() - at) return 0;
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t{bytes[at + i]} << (8 * i);
  return value;
}

bool Fits(std::span<const uint8_t> bytes, uint64_t at, size_t size) {
  // Offset 0 is refused because a zero link means the end of a list.
  return at != 0 && at <= bytes.size() && size <= bytes.size() - at;
}

// Characters of room per display name, or 0 for features without names.
size_t NameRoom(uint16_t number) {
  switch (number) {
    case 8: return 32;
    case 9: case 10: case 11: case 20: return 24;
    case 16: case 21: return 50;
    default: return number >= 23 && number <= 45 ? 64 : 0;
  }
}

void Fail(std::string* error, const char* why) {
  if (error) *error = why;
}

}  // namespace

uint64_t DriverItem::Read(size_t at, size_t width) const {
  // A wrapped sum would land near the start of the file and read unrelated bytes, so it counts as
  // outside.
  if (offset_ > UINT64_MAX - at) return 0;
  return ReadLE(file_, offset_ + at, width);
}

std::vector<uint8_t> DriverItem::Bytes(size_t at, size_t count) const {
  // The result has `count` bytes even for a cut-off item, so callers can copy the full length.
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(Read(at + i, 1));
  return out;
}

std::unique_ptr<DriverData> DriverData::Load(std::vector<uint8_t> bytes,
                                             const StringLoader& names, std::string* error) {
  std::unique_ptr<DriverData> data(new DriverData);
  data->bytes_ = std::move(bytes);
  const auto& b = data->bytes_;
  // 28 bytes cover the first-feature link at 20 to 27, and testing this first keeps b.size() - 4
  // from wrapping.
  if (b.size() < 28 || ReadLE(b, 0, 4) != kDataFileMark || ReadLE(b, 4, 4) != b.size() ||
      ReadLE(b, b.size() - 4, 4) != kDataFileMark) {
    Fail(error, "bad marks or length");
    return nullptr;
  }
  if (!data->Index(error) || !data->LoadNames(names, error)) return nullptr;
  return data;
}

bool DriverData::Index(std::string* error) {
  std::span<const uint8_t> file(bytes_);
  std::set<uint64_t> seen;  // every record once: a loop in the links is an error
  // The first 8 bytes of a record link to the next one; `seen` spans both levels, so two features
  // cannot share an item either.
  for (uint64_t at = ReadLE(file, 20, 8); at != 0; at = ReadLE(file, at, 8)) {
    if (!Fits(file, at, kFeatureRecordSize) || !seen.insert(at).second) {
      Fail(error, "bad feature record");
      return false;
    }
    DriverFeature feature;
    feature.number = static_cast<uint16_t>(ReadLE(file, at + 16, 2));
    feature.defaultIndex = static_cast<uint16_t>(ReadLE(file, at + 20, 2));
    for (uint64_t item = ReadLE(file, at + 24, 8); item != 0; item = ReadLE(file, item, 8)) {
      if (!Fits(file, item, kItemMinSize) || !seen.insert(item).second) {
        Fail(error, "bad item record");
        return false;
      }
      feature.items.emplace_back(file, item);
    }
    features_.push_back(std::move(feature));
  }
  return true;
}

bool DriverData::LoadNames(const StringLoader& names, std::string* error) {
  for (auto& feature : features_) {
    const size_t room = NameRoom(feature.number);
    if (room == 0) continue;
    for (auto& item : feature.items) {
      auto text = names.Load(item.StringId());
      if (!text || text->empty()) {
        Fail(error, "display name missing");
        return false;
      }
      // One character of the room stays free: a room of 24 keeps 23.
      if (text->size() > room - 1) text->resize(room - 1);
      item.SetName(std::move(*text));
    }
  }
  return true;
}

uint32_t DriverData::HeaderWord() const {
  return static_cast<uint32_t>(ReadLE(bytes_, 8, 4));
}

const DriverFeature* DriverData::Feature(uint16_t number) const {
  for (const auto& feature : features_) {
    // When a number occurs twice, the record linked first wins.
    if (feature.number == number) return &feature;
  }
  return nullptr;
}

const DriverItem* DriverData::Default(uint16_t number) const {
  const DriverFeature* feature = Feature(number);
  // Index stores defaultIndex unchecked, so the range test has to be here.
  if (!feature || feature->defaultIndex >= feature->items.size()) return nullptr;
  return &feature->items[feature->defaultIndex];
}

const DriverItem* DriverData::First(uint16_t number) const {
  const DriverFeature* feature = Feature(number);
  return feature && !feature->items.empty() ? &feature->items.front() : nullptr;
}

const std::vector<DriverItem>& DriverData::Items(uint16_t number) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::vector<DriverItem> kNone;
  const DriverFeature* feature = Feature(number);
  return feature ? feature->items : kNone;
}

int16_t DriverData::DefaultValue(uint16_t number) const {
  const DriverItem* item = Default(number);
  return item ? item->Value() : 0;
}

}  // namespace rz::driver
