#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rz::zenqlm {

// What the language monitor treats differently per port.
enum class PortKind { kCom, kLpt, kUsb, kOther };

// From the port name's first three letters (COM, LPT, USB; letter case ignored).
PortKind PortKindOf(std::wstring_view portName);
// The port kinds whose printer status the monitor follows.
inline bool IsKnownPortKind(PortKind kind) { return kind != PortKind::kOther; }
// Largest piece of job data handed to the port monitor in one call.
std::size_t PieceLimit(PortKind kind);

// Settings transfer jobs print, but their user and document stay out of the status block.
bool IsSettingsTransferJob(std::wstring_view documentName);
// The status monitor's wake-up job: its data never reaches the port.
bool IsWakeUpJob(std::wstring_view documentName);
// Codes that stay in the block after the job ends, with the job's user and document.
bool IsStickyStatus(std::int32_t code);

inline constexpr wchar_t kWakeUpJobName[] = L"ZENQLMWindow-Dummy";
inline constexpr wchar_t kUnknownName[] = L"Unknown";

}  // namespace rz::zenqlm
