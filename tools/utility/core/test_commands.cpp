/*
 * Builds the bytes of one printer check in a single buffer: the optional error-auto prefix goes in
 * first, the bytes of the chosen check are appended behind it, and the caller gets the result,
 * since nothing is sent here.
 */
#include "test_commands.h"

#include <string_view>

#include "exchanges.h"

namespace rz::utility {
namespace {

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// ESC p m t1 t2 with m as a character and 160 ms on and off.
void DrawerPulse(Bytes& out, char m) { out.insert(out.end(), {0x1B, 0x70, static_cast<uint8_t>(m), 0x50, 0x50}); }

}  // namespace

Bytes PrinterTestCommand(PrinterTest test, bool errorAuto, bool drawerOne) {
  Bytes command = errorAuto ? ErrorAutoPrefix() : Bytes{};
  switch (test) {
    case PrinterTest::HeadPattern:
      Append(command, "Head Print Test\n\n");
      // With the 17-byte title and the closing feed this makes 17 + 5 * 49 + 1 = 263 bytes.
      for (int line = 0; line < 5; ++line) Append(command, std::string(48, '/') + "\n");
      Append(command, "\n");
      break;
    case PrinterTest::Buzzer:
      for (int i = 0; i < 3; ++i) DrawerPulse(command, '2');
      break;
    case PrinterTest::Cutter:
      // The hex escape ends at 'm', which is no hex digit, so the tail is the two bytes 1B 6D.
      Append(command, "\n\n\n\n\n\n\x1Bm");
      break;
    case PrinterTest::Drawer:
      DrawerPulse(command, drawerOne ? '0' : '1');
      break;
  }
  return command;
}

}  // namespace rz::utility
