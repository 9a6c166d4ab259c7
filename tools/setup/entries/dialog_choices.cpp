/*
 * Converts the state of the dialog's controls into the texts of a device entry. Check boxes become
 * one of two codes, list texts are looked up in small tables or reduced to their digits, and
 * unknown selections fall back to a fixed code. The entry must be filled before the call, because
 * some of its old texts steer the conversion and values without a control are left as they were.
 */
#include "dialog_choices.h"

#include <array>

#include "print_columns.h"

namespace rz::setup {
namespace {

std::string Letter(bool on, const char* yes, const char* no) { return on ? yes : no; }

// " 70%" -> "70"; none -> `none`.
std::string Percent(const std::string& text, const char* none) {
  // Digits are gathered from the whole text and joined, so "1.5" would give "15". A text without
  // digits, including an empty one, takes the fallback.
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits.empty() ? none : digits;
}

// The code of the first table text equal to `text`, else `none`.
template <std::size_t N>
std::string CodeOf(const std::string& text, const std::array<std::pair<const char*, const char*>, N>& table,
                   const char* none) {
  // The match is exact, including case and spaces, so the table texts must equal the list texts of
  // the dialog.
  for (const auto& [shown, code] : table) {
    if (text == shown) return code;
  }
  return none;
}

}  // namespace

void CollectDeviceEntry(const DialogChoices& c, DeviceCode code, std::string_view deviceName,
                        std::string_view lanAddress, CDeviceEntry& e) {
  const Model model = ModelOf(code);
  const auto iface = InterfaceOfName(deviceName);
  e[kPort] = iface == Interface::Usb ? "USB" + c.serialNumber : c.port;
  // On other interfaces the old protocol stays in the entry, and DeviceEntryWrites does not put
  // it.
  if (iface == Interface::Serial) e[kProtocol] = ProtocolOf(c.baudIndex, c.formatIndex);
  if (model == Model::KM66D) {
    e[kRecLineChars] = c.km66dChars;
    e[kRecLineCharsList] = c.km66dList;
    e[kRecLineWidth] = c.km66dWidth;
  } else {
    // FuncFontC is read from the entry as it was loaded; no control changes it. Any text but "D",
    // even an empty one, counts as available.
    const ColumnsChoice columns = ColumnsAt(model, e[kFuncFontC] != "D", c.columnsIndex);
    e[kRecLineChars] = columns.recLineChars;
    e[kRecLineCharsList] = columns.recLineCharsList;
    e[kRecLineWidth] = columns.recLineWidth;
  }
  e[kInvertDrawerStatus] = Letter(c.invertDrawer, "1", "0");
  e[kSmoothing] = std::to_string(c.smoothing);
  e[kCapRec2Color] = Letter(c.mono, "F", "T");
  e[kBlackMarkEnabled] = Letter(c.blackMarkEnable, "T", "F");
  e[kPrintLevel] = Percent(c.printLevel, "100");
  e[kBlackLevel] = Percent(c.blackLevel, "100");
  e[kPrintSpeed] = Percent(c.printSpeed, model == Model::RZ240 ? "180" : "9");
  static constexpr std::array<const char*, 3> kPowerSaveCodes = {"S", "1", "2"};
  // An index outside 0 to 2, such as -1 for no selection, takes "S" instead of reading past the
  // array.
  e[kPowerSave] = kPowerSaveCodes[c.powerSave >= 0 && c.powerSave < 3 ? c.powerSave : 0];
  using Cutter = DialogChoices::Cutter;
  e[kCuterMode] = c.cutter == Cutter::Command ? "C" : c.cutter == Cutter::Partial ? "P" : "F";
  e[kBMFeedCut] = Letter(c.bmFeedCutEnable, "E", "D");
  e[kPNESense] = Letter(c.pneEnable, "E", "D");
  e[kBatchPrint] = Letter(c.batchPrintEnable, "E", "D");
  // One check box drives three values that belong together: on gives "1", "2" and "34", off gives
  // "0", "0" and "30".
  e[kExtensionFont] = Letter(c.extensionFont, "1", "0");
  e[kAnkCharsSpacing] = Letter(c.extensionFont, "2", "0");
  e[kRecLineSpacing] = Letter(c.extensionFont, "34", "30");
  e[kBMCheckAtPowerOn] = Letter(c.bmCheckEnable, "E", "D");
  // Stored for every interface, but DeviceEntryWrites puts it only for a LAN device.
  e[kIPAddress] = std::string(lanAddress);
  e[kApartment] = Letter(c.apartment == 1, "1", "0");
  // The roll paper codes run the other way round from the other check boxes: a set box gives "0".
  e[kRollPaperUnit] = Letter(c.rollPaperUninstall, "0", "1");
  e[kRollPaperUnitPE] = Letter(c.rollPaperPE, "0", "1");
  static constexpr std::array<std::pair<const char*, const char*>, 3> kAlerts = {
      {{"None", "N"}, {"One Time", "O"}, {"Continuous", "C"}}};
  e[kErrorAlert] = CodeOf(c.errorAlert, kAlerts, "N");
  // Set first so that a text without a pattern number ends as "1". "Pattern 3" anywhere in the
  // text gives "3", and the lowest digit found wins.
  e[kBuzzerInterval] = "1";
  for (char digit = '1'; digit <= '5'; ++digit) {
    if (c.buzzerInterval.find(std::string("Pattern ") + digit) != std::string::npos) {
      e[kBuzzerInterval] = std::string(1, digit);
      break;
    }
  }
  // "D" is a mark in the loaded entry, not a count the user picks. Overwriting it would make
  // DeviceEntryWrites start putting the buzzer interval and, depending on FuncLanguageSpec, the
  // language values.
  if (e[kBuzzerRepetition] != "D") {
    static constexpr std::array<std::pair<const char*, const char*>, 6> kCounts = {
        {{"Zero", "0"}, {"One", "1"}, {"Two", "2"}, {"Three", "3"}, {"Four", "4"}, {"Five", "5"}}};
    e[kBuzzerRepetition] = CodeOf(c.buzzerRepetition, kCounts, "1");
  }
  e[kCutAtCoverClose] = Letter(c.cutAtCoverClose, "E", "D");
  static constexpr std::array<std::pair<const char*, const char*>, 4> kLengths = {
      {{"SNS Detect", "S"}, {"100cm", "100"}, {"150cm", "150"}, {"200cm", "200"}}};
  e[kPNELength] = CodeOf(c.pneLength, kLengths, "S");
  e[kAutoLogoPrint] = Letter(c.autoLogoEnable, "E", "D");
  static constexpr std::array<std::pair<const char*, const char*>, 3> kTofs = {
      {{"11.5mm", "11.5"}, {"4.5mm", "4.5"}, {"1.5mm", "1.5"}}};
  e[kVedadAutoLogo] = CodeOf(c.tofAtAutoLogo, kTofs, "11.5");
}

}  // namespace rz::setup
