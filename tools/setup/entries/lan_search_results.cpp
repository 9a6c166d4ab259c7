/*
 * Turns a raw LAN search buffer into printers with a well-formed IPv4 address, and keeps a fixed
 * table of addresses in which an empty string marks a free slot. The two parts share no state.
 */
#include "lan_search_results.h"

#include <algorithm>

#include "kwlink/kw_records.h"

namespace rz::setup {

std::vector<FoundPrinter> ReadSearchResults(const std::uint8_t* buffer, std::size_t size, long count) {
  std::vector<FoundPrinter> printers;
  if (buffer == nullptr || count <= 0) return printers;
  // The reported count is not enough: with a count of 300 and room for 10 records, 10 are read.
  const std::size_t records =
      std::min({static_cast<std::size_t>(count), static_cast<std::size_t>(kMaxSearchRecords),
                size / kwlink::kSearchRecordSize});
  for (std::size_t i = 0; i < records; ++i) {
    kwlink::SearchRecord record = kwlink::ReadSearchRecord(buffer + i * kwlink::kSearchRecordSize);
    if (!IsDottedQuad(record.address)) continue;
    printers.push_back({std::move(record.address), std::move(record.mac)});
  }
  return printers;
}

bool IsDottedQuad(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  while (true) {
    std::size_t digits = 0;
    int value = 0;
    // Stopping at the fourth digit keeps value below 10000, so a long digit run cannot overflow
    // before it is refused.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (at == text.size()) return parts == 4;
    // A dot after the fourth number fails here; "1.2.3." fails on the next pass for want of
    // digits.
    if (text[at] != '.' || parts == 4) return false;
    ++at;
  }
}

void LanAddressSlots::Clear() {
  for (std::string& slot : slots_) slot.clear();
}

bool LanAddressSlots::Add(std::string_view address) {
  for (std::string& slot : slots_) {
    if (slot.empty()) {
      slot = std::string(address);
      return true;
    }
  }
  return false;
}

bool LanAddressSlots::Remove(std::string_view address) {
  for (std::string& slot : slots_) {
    // An empty address must not match a free slot.
    if (!slot.empty() && slot == address) {
      slot.clear();
      return true;
    }
  }
  return false;
}

std::vector<std::string> LanAddressSlots::Addresses() const {
  std::vector<std::string> addresses;
  for (const std::string& slot : slots_) {
    if (!slot.empty()) addresses.push_back(slot);
  }
  return addresses;
}

}  // namespace rz::setup
