#pragma once
// The conditions of the printer that its status answers report.
#include <string>

namespace rzsim {

enum class Interface { Serial, Usb, Parallel, Lan };
enum class PaperLevel { Ok, NearEnd, End };

std::string InterfaceName(Interface kind);
bool ParseInterface(const std::string& text, Interface& kind);

struct Conditions {
  bool online = true;  // off line only when told so (errors take the printer off line as well)
  bool coverOpen = false;
  PaperLevel paper = PaperLevel::Ok;
  bool drawerOpen = false;
  bool cutterJam = false;
  bool headHot = false;
  bool fatal = false;

  // An error that stops printing until it clears.
  bool Error() const { return coverOpen || paper == PaperLevel::End || cutterJam || headHot || fatal; }
  bool OffLine() const { return !online || Error(); }
  bool operator==(const Conditions&) const = default;
};

}  // namespace rzsim
