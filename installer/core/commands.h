#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace rz::installer {

// The model printui installs, and the printer's name.
inline constexpr std::string_view kModel = "RZ240";

// The printer-installation command: printui's PrintUIEntry with the medium's INF file on the
// chosen port. Started with rundll32 of the system directory as the program.
std::string PrintUiCommand(std::string_view packageFolder, std::string_view portName);
inline constexpr std::string_view kRundll32 = "Rundll32.exe";

// Explorer showing the medium root. Started with explorer of the Windows directory.
std::string ExplorerCommand(std::string_view mediumRoot);
inline constexpr std::string_view kExplorer = "Explorer.exe";

// Whether a single-byte character occurs in ANSI text, stepping over both bytes of each
// double-byte character (lead bytes as the code page tells).
using LeadBytePredicate = std::function<bool(unsigned char)>;
bool ContainsCharDbcs(std::string_view text, char character, const LeadBytePredicate& isLeadByte);

// The line win.ini's [Ports] section gets for the chosen COM port.
inline constexpr std::string_view kPortsSection = "Ports";
inline constexpr std::string_view kComPortMode = "115200,n,8,1,p";

}  // namespace rz::installer
