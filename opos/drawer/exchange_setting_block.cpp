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

ValueRecord Value(std::uint8_t number, int value) { return ValueRecord{number, static_cast<std::int16_t>(value)}; }

std::vector<SwitchRecord> Switches(const CPrinterSettings& s, bool km738) {
  std::vector<SwitchRecord> switches = {
      SwitchFromText(1, std::string("0020010") + Flag(s.powerOnNotify == "1")),
      SwitchFromText(2, "22222221"),
      SwitchFromText(8, std::string("02") + Flag(s.bmCheckAtPowerOn != "E") + "22222")};
  if (km738) switches.push_back(SwitchFromText(125, std::string("2222") + Flag(s.autoLogoPrint != "E") + "222"));
  std::string sw126 = "2";
  sw126 += Flag(s.processId != "S");
  sw126 += '1';
  sw126 += Flag(s.cuterMode != "P");
  sw126 += "00";
  sw126 += Flag(s.pneSense);
  sw126 += Flag(s.errorRecoveryMode != "1");
  switches.push_back(SwitchFromText(126, sw126));
  switches.push_back(
      SwitchFromText(127, std::string(1, Flag(s.blackMarkEnabled == "T")) + "20" + Flag(s.bmFeedCut == "E") + "2222"));
  return switches;
}

int AutoLogoValue(std::string_view text) {
  constexpr int kValues[] = {115, 45, 15};
  return kValues[ExactTextIndex(text, {"11.5", "4.5", "1.5"}, 0, 0)];
}

std::vector<ValueRecord> Values(const CPrinterSettings& s, bool km738) {
  // Value 3 is the character count chosen from RecLineCharsList, as in every other block.
  std::vector<ValueRecord> values = {
      Value(1, 4),
      Value(2, 7),
      Value(3, LineWidthCode(s.lineCharacters, false)),
      ValueRecord{5, DensityCode(s.printLevel)},
      Value(6, ExactTextIndex(s.printSpeed, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 1, 9)),
      Value(97, ExactTextIndex(s.powerSave, {"S", "1", "2"}, 0, 0)),
      Value(116, s.capRec2Color == "F" ? 0x0001 : 0x0101),
      ValueRecord{118, DensityCode(s.blackLevel)}};
  if (km738) values.push_back(Value(122, AutoLogoValue(s.vedadAutoLogo)));
  return values;
}

}  // namespace

std::vector<std::uint8_t> BuildExchangeSettingBlock(const CPrinterSettings& settings, std::string_view printerDeviceName) {
  std::vector<std::uint8_t> block;
  if (printerDeviceName.find("RZ240USB") != std::string_view::npos) {
    BuildSerialSetting(settings, block, false);
    return block;
  }
  const bool km738 = IsKm738(printerDeviceName);
  const SwitchRecord batch = SwitchFromText(125, std::string("2222222") + Flag(settings.batchPrint == "E"));
  return usersetting::SettingSequence({*usersetting::SetMemorySwitches(Switches(settings, km738)),
                                       *usersetting::SetMemorySwitches({batch}),
                                       *usersetting::SetCustomValues(Values(settings, km738))});
}

}  // namespace rz::opos
