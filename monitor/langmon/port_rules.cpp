/*
 * Sorts ports by name prefix and jobs by document name, and gives the piece size and sticky codes.
 * The functions keep no state.
 */
#include "port_rules.h"

namespace rz::zenqlm {
namespace {

// Only the text is raised to capitals, so the prefix must already be in capitals: "lpt1:" matches
// "LPT", while "LP" fails on its length.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

PortKind PortKindOf(std::wstring_view portName) {
  if (StartsWithNoCase(portName, L"COM")) return PortKind::kCom;
  if (StartsWithNoCase(portName, L"LPT")) return PortKind::kLpt;
  if (StartsWithNoCase(portName, L"USB")) return PortKind::kUsb;
  return PortKind::kOther;
}

std::size_t PieceLimit(PortKind kind) { return kind == PortKind::kCom ? 2048 : 4096; }

bool IsSettingsTransferJob(std::wstring_view documentName) {
  // Compared whole and with letter case, so just these two spellings match.
  return documentName == L"Printer Setting Data" || documentName == L"Printer setting data";
}

bool IsWakeUpJob(std::wstring_view documentName) { return documentName == kWakeUpJobName; }

bool IsStickyStatus(std::int32_t code) { return code == 700 || code == 1500; }

}  // namespace rz::zenqlm
