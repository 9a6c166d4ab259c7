#pragma once
// The LAN search's results: the printers of KwSendSearch's records, and the addresses of the
// printers found without a device entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz::setup {

inline constexpr long kMaxSearchRecords = 256;

struct FoundPrinter {
  std::string address;   // dotted-quad IPv4
  std::string ethernet;  // the text shown in the "Ethernet" column
};

// The printers of `count` records in `buffer` (`size` bytes): at most kMaxSearchRecords and
// as many as the buffer holds; records whose address is not a dotted-quad IPv4 are left out.
std::vector<FoundPrinter> ReadSearchResults(const std::uint8_t* buffer, std::size_t size, long count);

// Four decimal numbers 0-255 of one to three digits, joined by dots.
bool IsDottedQuad(std::string_view text);

// The 255 slots of the unregistered printers' addresses; empty slots are free.
class LanAddressSlots {
 public:
  static constexpr int kSlots = 255;

  void Clear();
  // Puts the address into the first free slot; false when all are taken.
  bool Add(std::string_view address);
  // Empties the first slot that holds the address; false when none does.
  bool Remove(std::string_view address);
  // The addresses in slot order.
  std::vector<std::string> Addresses() const;

 private:
  std::array<std::string, kSlots> slots_{};
};

}  // namespace rz::setup
