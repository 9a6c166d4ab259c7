/*
 * Converts a simulator's line of name=value pairs into one parallel-port status byte. SplitPairs
 * cuts the text into a map, Flag reads single entries from it, and LptStatusByte picks at most one
 * condition bit before adding the busy and selected bits.
 */
#include "ports/lpt_status.h"

#include <map>
#include <string>

namespace rz::ports {
namespace {

// Status bits of PAR_QUERY_INFORMATION (ntddpar.h).
constexpr std::uint8_t kPaperEmpty = 0x04;
constexpr std::uint8_t kOffLine = 0x08;
constexpr std::uint8_t kPowerOff = 0x10;
constexpr std::uint8_t kBusy = 0x40;
constexpr std::uint8_t kSelected = 0x80;

// Tokens without "=" are skipped, including the empty ones between double spaces; a repeated name
// keeps its last value.
std::map<std::string, std::string, std::less<>> SplitPairs(std::string_view text) {
  std::map<std::string, std::string, std::less<>> pairs;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view token = text.substr(0, space);
    const size_t equals = token.find('=');
    if (equals != std::string_view::npos) {
      pairs[std::string(token.substr(0, equals))] = std::string(token.substr(equals + 1));
    }
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  return pairs;
}

std::optional<bool> Flag(const std::map<std::string, std::string, std::less<>>& pairs,
                         std::string_view name) {
  const auto found = pairs.find(name);
  if (found == pairs.end()) return std::nullopt;
  if (found->second == "1") return true;
  if (found->second == "0") return false;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> LptStatusByte(std::string_view text) {
  const auto pairs = SplitPairs(text);
  const auto busy = Flag(pairs, "busy");
  const auto select = Flag(pairs, "select");
  const auto paperOut = Flag(pairs, "paper-out");
  const auto error = Flag(pairs, "error");
  if (!busy || !select || !paperOut || !error) return std::nullopt;

  std::uint8_t status = 0;
  // Tested first, since paper-out is also set here and would otherwise win.
  if (*busy && *select && *paperOut && *error) {
    status = kPowerOff;  // every line up at once: what an unpowered printer reads as
  } else if (*paperOut) {
    status = kPaperEmpty;
  } else if (*error || !*select) {
    status = kOffLine;
  }
  // Added on top of the condition: all four flags at 1 give 0x10 | 0x40 | 0x80 = 0xD0, while
  // select alone gives 0x80.
  if (*busy) status |= kBusy;
  if (*select) status |= kSelected;
  return status;
}

}  // namespace rz::ports
