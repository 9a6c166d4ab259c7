/*
 * Builds the byte block that carries printer settings as memory switches and custom values. The
 * printer's device name picks the route: RZ240USB gets the serial setting block, and other names
 * get a setting sequence, with additions for KM738USB.
 */
#include "opos/drawer/exchange_setting_block.h"

#include <string>

#include "opos/link/printer_setting_block.h"
#include "user_setting_commands.h"

namespace rz::opos {
namespace {

using usersetting::SwitchRecord;
using usersetting::ValueRecord;

char Flag(bool on) { return on ? '1' : '0'; }

bool IsKm738(std::string_view deviceName) { return deviceName.find("KM738USB") != std::string_view::npos; }

std::vector<SwitchRecord> Switches(const CPrinterSettings& s, bool km738) {
  std::vector<SwitchRecord> switches = GeneralFirstSwitches(s, km738);
  // Any cuterMode other than "P", including an empty one, gives '1'.
  switches.push_back(GeneralSwitch126(s, '2', Flag(s.cuterMode != "P")));
  switches.push_back(GeneralSwitch127(s, '2'));
  return switches;
}

int AutoLogoValue(std::string_view text) {
  constexpr int kValues[] = {115, 45, 15};
  // Values and texts pair by position, so both lists must keep the same order.
  return kValues[ExactTextIndex(text, {"11.5", "4.5", "1.5"}, 0, 0)];
}

std::vector<ValueRecord> Values(const CPrinterSettings& s, bool km738) {
  // Value 3 is the character count chosen from RecLineCharsList, as in every other block.
  std::vector<ValueRecord> values = GeneralFirstValues(s, false);
  if (km738) values.push_back(ValueRecord{122, static_cast<std::int16_t>(AutoLogoValue(s.vedadAutoLogo))});
  return values;
}

}  // namespace

std::vector<std::uint8_t> BuildExchangeSettingBlock(const CPrinterSettings& settings, std::string_view printerDeviceName) {
  std::vector<std::uint8_t> block;
  // Matches anywhere in the name, not just at its start, and returns before any switch or value
  // record is built.
  if (printerDeviceName.find("RZ240USB") != std::string_view::npos) {
    BuildSerialSetting(settings, block, false);
    return block;
  }
  const bool km738 = IsKm738(printerDeviceName);
  // Seven fixed characters plus the flag make an eight-character text: "22222221" for batchPrint
  // "E", otherwise "22222220". It travels in a switch command of its own, between the general
  // switches and the values.
  const SwitchRecord batch = SwitchFromText(125, std::string("2222222") + Flag(settings.batchPrint == "E"));
  return usersetting::SettingSequence({*usersetting::SetMemorySwitches(Switches(settings, km738)),
                                       *usersetting::SetMemorySwitches({batch}),
                                       *usersetting::SetCustomValues(Values(settings, km738))});
}

}  // namespace rz::opos
