/*
 * Picks from the system's ports those fitting the chosen interface, by name prefix, sorts them for
 * display and proposes one of them.
 */
#include "ports.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rz::installer {
namespace {

std::string_view PrefixOf(InterfaceKind kind) {
  switch (kind) {
    case InterfaceKind::kSerial:
      return "COM";
    case InterfaceKind::kParallel:
      return "LPT";
    case InterfaceKind::kUsb:
      return "USB";
    case InterfaceKind::kNone:
      break;
  }
  return {};
}

// The list's order, as the system sorts text: punctuation before digits before letters, letters
// without regard to case ("COM1:" before "COM10:").
int SortKey(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // The offset of 256 puts letters and digits after all other bytes. In "COM1:" against "COM10:"
  // the fifth characters decide: ':' is 58 and '0' is 304, so "COM1:" comes first. Digits are not
  // read as numbers, so "COM10:" still precedes "COM2:".
  return std::isalnum(byte) ? 256 + std::tolower(byte) : byte;
}

bool ListsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return SortKey(x) < SortKey(y); });
}

}  // namespace

PortOffer OfferPorts(const std::vector<std::string>& systemPorts, InterfaceKind kind) {
  PortOffer offer;
  const std::string_view prefix = PrefixOf(kind);
  // An empty prefix would match every port, so no interface ends here with an empty offer.
  if (prefix.empty()) return offer;
  for (const std::string& name : systemPorts) {
    if (name.compare(0, prefix.size(), prefix) == 0) offer.names.push_back(name);
  }
  std::stable_sort(offer.names.begin(), offer.names.end(), ListsBefore);
  // For USB the last name is proposed, otherwise the first: USB001 and USB002 give index 1. An
  // empty list leaves `preselected` at its default.
  if (!offer.names.empty()) offer.preselected = kind == InterfaceKind::kUsb ? offer.names.size() - 1 : 0;
  return offer;
}

}  // namespace rz::installer
