/*
 * Maps each Interface value to its lower-case name and back; parsing compares with those same
 * names, exact in spelling and case, and leaves `kind` untouched when none matches.
 */
#include "printer_state.h"

namespace rzsim {

std::string InterfaceName(Interface kind) {
  switch (kind) {
    case Interface::Serial: return "serial";
    case Interface::Usb: return "usb";
    case Interface::Parallel: return "parallel";
    case Interface::Lan: return "lan";
  }
  return "serial";
}

bool ParseInterface(const std::string& text, Interface& kind) {
  for (const Interface k : {Interface::Serial, Interface::Usb, Interface::Parallel, Interface::Lan}) {
    if (text == InterfaceName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

}  // namespace rzsim
