#pragma once
// The records that KwLink32 hands out, read without trusting them: search records and the
// device id. Platform-free.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz::kwlink {

// One search record: IP address, MAC address and model, each a NUL-terminated text in a
// 32-byte field.
inline constexpr std::size_t kSearchFieldSize = 32;
inline constexpr std::size_t kSearchRecordSize = 3 * kSearchFieldSize;

struct SearchRecord {
  std::string address;
  std::string mac;
  std::string model;
};

// Reads the record at `record` (kSearchRecordSize bytes); a field without its NUL ends at
// the field's end.
SearchRecord ReadSearchRecord(const std::uint8_t* record);
// Writes `fields` into `record` (kSearchRecordSize bytes), each cut to 31 bytes and NUL-filled.
void WriteSearchRecord(const SearchRecord& fields, std::uint8_t* record);

// The device id block: a 2-byte big-endian length (counting itself), then the id text.
// `length` is the count the library reported. nullopt when either length does not fit.
std::optional<std::string> ReadDeviceIdText(const std::uint8_t* block, std::size_t capacity, std::size_t length);
// The block for `id`; nullopt when it is longer than a length prefix can count.
std::optional<std::string> DeviceIdBlock(std::string_view id);

// The model named by a device id: the text after "MODEL:", or else after "MDL:", up to ';'
// or the end. nullopt when neither key is there.
std::optional<std::string> DeviceIdModel(std::string_view id);

}  // namespace rz::kwlink
