/*
 * Converts between KwLink32's raw bytes and strings. Search records are three fixed fields read at
 * offsets 0, 32 and 64; device id blocks carry a length prefix that ReadDeviceIdText checks and
 * DeviceIdBlock writes. DeviceIdModel works on the id text without the prefix.
 */
#include "kwlink/kw_records.h"

#include <algorithm>
#include <cstring>

namespace rz::kwlink {
namespace {

std::string Field(const std::uint8_t* field) {
  const auto* text = reinterpret_cast<const char*>(field);
  // The search is bounded by the field, so a full field gives 32 characters and does not run into
  // the next one.
  const auto* end = static_cast<const char*>(std::memchr(text, '\0', kSearchFieldSize));
  return std::string(text, end != nullptr ? end : text + kSearchFieldSize);
}

void PutField(const std::string& text, std::uint8_t* field) {
  std::memset(field, 0, kSearchFieldSize);
  // Copying at most 31 bytes over the zeroed field leaves a NUL at the end.
  std::memcpy(field, text.data(), std::min(text.size(), kSearchFieldSize - 1));
}

constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kLongestBlock = 0xFFFF;

}  // namespace

SearchRecord ReadSearchRecord(const std::uint8_t* record) {
  return {Field(record), Field(record + kSearchFieldSize), Field(record + 2 * kSearchFieldSize)};
}

void WriteSearchRecord(const SearchRecord& fields, std::uint8_t* record) {
  PutField(fields.address, record);
  PutField(fields.mac, record + kSearchFieldSize);
  PutField(fields.model, record + 2 * kSearchFieldSize);
}

std::optional<std::string> ReadDeviceIdText(const std::uint8_t* block, std::size_t capacity, std::size_t length) {
  // Both tests come first so that the two prefix bytes are known to lie inside the block.
  if (length < kLengthBytes || length > capacity) return std::nullopt;
  // Bytes 0x01 0x2C give 300, so the text that follows has 298 bytes.
  const std::size_t prefix = (static_cast<std::size_t>(block[0]) << 8) | block[1];
  if (prefix != length) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(block) + kLengthBytes, length - kLengthBytes);
}

std::optional<std::string> DeviceIdBlock(std::string_view id) {
  const std::size_t total = id.size() + kLengthBytes;
  // The longest id that fits has 65533 bytes.
  if (total > kLongestBlock) return std::nullopt;
  std::string block;
  block.push_back(static_cast<char>(total >> 8));
  block.push_back(static_cast<char>(total & 0xFF));
  block.append(id);
  return block;
}

std::optional<std::string> DeviceIdModel(std::string_view id) {
  std::size_t start = id.find("MODEL:");
  std::size_t keyLength = 6;
  if (start == std::string_view::npos) {
    start = id.find("MDL:");
    keyLength = 4;
  }
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = id.substr(start + keyLength);
  // For "MFG:A;MDL:X1;" the key starts at 6, the rest is "X1;" and the result "X1". Without a ';'
  // find gives npos, and substr takes everything to the end.
  return std::string(rest.substr(0, rest.find(';')));
}

}  // namespace rz::kwlink
