/*
 * Shows the settings of one printer device in a dialog, and on OK writes them to its device entry
 * and transfers them to the printer. Control runs from the chosen device name to entry_, from
 * entry_ to the controls, and back through Choices and CollectDeviceEntry into a copy that is
 * stored. The combos must be filled and the model's groups laid out before OnDeviceChange runs,
 * since that selects rows in the combos and fits the window around what is visible. A LAN address
 * of "--" marks a batch: no entry is written here, and the transfer works with the list of
 * unregistered addresses.
 */
#include "setup_dialog.h"

#include <algorithm>
#include <array>

#include "device_registry.h"
#include "kwlink/kw_library.h"
#include "opos/link/usb_printer_match.h"
#include "paper_layout_dialog.h"
#include "print_columns.h"
#include "resource.h"
#include "setup_messages.h"
#include "setup_title.h"

namespace rz::setup {
namespace {

// Ties a group box to its radio buttons, so that LayOutForModel hides them and MoveGroupsTogether
// shifts them as one unit.
struct RadioGroup {
  int group;
  std::vector<int> radios;
};

// The radio groups in their order on screen (top to bottom, then the second column).
const std::vector<RadioGroup>& RadioGroups() {
  // The index in this list is also the index of a place on screen in MoveGroupsTogether, so an
  // entry out of screen order would send the groups after it to the wrong places.
  static const std::vector<RadioGroup> groups = {
      {IDG_DRAWER, {IDC_DRAWER_NORMAL, IDC_DRAWER_INVERT}},
      {IDG_SMOOTHING, {IDC_SMOOTH_OFF, IDC_SMOOTH_MODE1, IDC_SMOOTH_MODE2}},
      {IDG_COLOR, {IDC_COLOR_MONO, IDC_COLOR_TWO}},
      {IDG_PNE, {IDC_PNE_ENABLE, IDC_PNE_DISABLE}},
      {IDG_POWER_SAVE, {IDC_POWER_NORMAL, IDC_POWER_MODE1, IDC_POWER_MODE2}},
      {IDG_CUTTER, {IDC_CUT_COMMAND, IDC_CUT_FULL, IDC_CUT_PARTIAL}},
      {IDG_EXTFONT, {IDC_EXTFONT_OFF, IDC_EXTFONT_ON}},
      {IDG_APARTMENT, {IDC_APART_MODE0, IDC_APART_MODE1}},
      {IDG_BLACK_MARK, {IDC_BM_ENABLE, IDC_BM_DISABLE}},
      {IDG_BMFEED, {IDC_BMFEED_ENABLE, IDC_BMFEED_DISABLE}},
      {IDG_BMCHECK, {IDC_BMCHECK_ENABLE, IDC_BMCHECK_DISABLE}},
      {IDG_ROLL, {IDC_ROLL_UNINSTALL, IDC_ROLL_INSTALLED}},
      {IDG_ROLLPE, {IDC_ROLLPE_PE, IDC_ROLLPE_PNE}},
      {IDG_CUT_CLOSE, {IDC_CUT_CLOSE_ENABLE, IDC_CUT_CLOSE_DISABLE}},
      {IDG_AUTOLOGO, {IDC_AUTOLOGO_ENABLE, IDC_AUTOLOGO_DISABLE}},
      {IDG_BATCH, {IDC_BATCH_ENABLE, IDC_BATCH_DISABLE}},
  };
  return groups;
}

// The rows of the left column, top to bottom, each in its tab order; a row is shown while its
// first control is.
const std::vector<std::vector<int>>& LeftColumnRows() {
  // The index of a row here is its index in templateRowTops_ too. The first control of each row
  // must be one that is hidden and shown together with the rest, because its state alone decides
  // whether the row takes up space.
  static const std::vector<std::vector<int>> rows = {
      {IDL_DEVICE_NAME, IDC_DEVICE_NAME},
      {IDG_SERIAL_NUMBER, IDC_SERIAL_NUMBER, IDC_RELOAD},
      {IDL_PORT, IDC_PORT},
      {IDL_BAUD, IDC_BAUD},
      {IDL_FORMAT, IDC_FORMAT},
      {IDL_IP_ADDRESS, IDC_IP_ADDRESS},
      {IDL_COLUMNS, IDC_COLUMNS},
      {IDC_LAYOUT_SETTING},
      {IDL_PRINT_LEVEL, IDC_PRINT_LEVEL},
      {IDL_BLACK_LEVEL, IDC_BLACK_LEVEL},
      {IDL_PRINT_SPEED, IDC_PRINT_SPEED},
      {IDL_ERROR_ALERT, IDC_ERROR_ALERT},
      {IDL_PNE_LENGTH, IDC_PNE_LENGTH},
      {IDL_LANGUAGE_SPEC, IDC_LANGUAGE_SPEC},
      {IDL_TOF_AUTO_LOGO, IDC_TOF_AUTO_LOGO},
      {IDG_BUZZER, IDC_BUZZER_INTERVAL, IDC_BUZZER_REPETITION, IDC_PLAY},
  };
  return rows;
}

// The leading blank only lines up the text: values are compared through Digits, so " 95%" matches
// a stored "95".
constexpr std::array<const char*, 13> kLevels = {"130%", "125%", "120%", "115%", "110%", "105%", "100%",
                                                 " 95%", " 90%", " 85%", " 80%", " 75%", " 70%"};
// This model has steps of ten, so a stored level such as "105" finds no row and leaves the combo
// without a selection.
constexpr std::array<const char*, 7> kRz240Levels = {"130%", "120%", "110%", "100%", " 90%", " 80%", " 70%"};

// GetWindowRect answers in screen coordinates, while moving a child window needs those of the
// dialog's client area. Both corners are mapped, hence the count of 2.
RECT PlaceOf(HWND dialog, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void MoveTo(HWND control, int x, int y) {
  SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the control's own style bit. IsWindowVisible would also ask whether the dialog is shown,
// and would answer false for every control while OnInitDialog lays them out.
bool Visible(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// Reduces a row's text to the bare number kept in the entry: "150mm/s" gives "150" and " 90%"
// gives "90".
std::string Digits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// An empty text passes as well; UpdateOkForSerial covers that case by disabling OK.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The seam and the clock are null in a fresh SetupContext and are dereferenced here, so the caller
// must set both first. Messages from the transfers come back through Ask and so appear as this
// dialog's own boxes.
CQRNPrinterSetupDlg::CQRNPrinterSetupDlg(SetupContext& context)
    : ModalDialog(context.instance, IDD_SETUP),
      context_(context),
      link_(*context.seam, *context.clock),
      transfers_(link_, [this](const std::string& text, UINT style) { Ask(text, style); }) {}

// Usb follows the name selected at the moment and can change with the combo, while Lan follows the
// device code, which stays the same while this dialog is open.
bool CQRNPrinterSetupDlg::Usb() const { return InterfaceOfName(DeviceName()) == Interface::Usb; }
bool CQRNPrinterSetupDlg::Lan() const { return InterfaceOf(context_.deviceCode) == Interface::Lan; }

void CQRNPrinterSetupDlg::OnInitDialog() {
  context_.title = SetupTitle("OCX Setup");
  SetWindowTextA(Window(), context_.title.c_str());
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
  SendMessageA(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  // The device names of the chosen model and interface.
  SendDlgItemMessageA(Window(), IDC_DEVICE_NAME, CB_RESETCONTENT, 0, 0);
  // A device code without a prefix sets no USB id and searches the names with an empty prefix.
  const auto prefix = DevicePrefix(context_.deviceCode);
  if (prefix) link_.SetUsbDeviceId(std::string(opos::UsbVendorProductText(*prefix)));
  if (Lan()) {
    // For LAN the single name is built from the prefix and the address found by the search. No
    // stored names are read, so the printer need not have an entry yet.
    ComboAdd(IDC_DEVICE_NAME, LanNamePrefix(context_.deviceCode) + context_.chosenLanAddress);
    ComboSelect(IDC_DEVICE_NAME, 0);
  } else {
    const auto names = context_.printerNames();
    const DeviceNameList list = ListDeviceNames(names.value_or(std::vector<std::string>{}), prefix.value_or(""));
    // A failed read of the names counts as an empty list. The return matters: every later step
    // needs a selected device name.
    if (list.names.empty()) {
      Ask(kOcxNotInstalled, MB_ICONQUESTION);
      End(IDCANCEL);
      return;
    }
    for (const std::string& name : list.names) ComboAdd(IDC_DEVICE_NAME, name);
    ComboSelect(IDC_DEVICE_NAME, list.selected);
  }
  FillFixedCombos();
  LayOutForModel();
  OnDeviceChange();
  // Must come last, because OnDeviceChange enables controls again and would undo the batch state.
  if (Lan() && context_.chosenLanAddress.empty()) DisableSettingsForBatch();
}

// The rows for baud rate and format are known elsewhere by index alone (BaudIndexOf, FormatIndexOf
// and the indexes in Choices), so their order must not change on its own.
void CQRNPrinterSetupDlg::FillFixedCombos() {
  ComboReset(IDC_BAUD, {"115200 bps", " 57600 bps", " 38400 bps", " 19200 bps", "  9600 bps", "  4800 bps", "  2400 bps"});
  ComboSelect(IDC_BAUD, 0);
  ComboReset(IDC_FORMAT, {"8 None 1", "8 Even 1", "8 Odd  1", "7 Even 1", "7 Odd  1"});
  ComboSelect(IDC_FORMAT, 0);
  SendDlgItemMessageA(Window(), IDC_PRINT_LEVEL, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(Window(), IDC_BLACK_LEVEL, CB_RESETCONTENT, 0, 0);
  if (CurrentModel() == Model::RZ240) {
    for (const char* level : kRz240Levels) ComboAdd(IDC_PRINT_LEVEL, level);
  } else {
    for (const char* level : kLevels) ComboAdd(IDC_PRINT_LEVEL, level);
  }
  for (const char* level : kLevels) ComboAdd(IDC_BLACK_LEVEL, level);
  // These are starting states only: ShowDeviceEntry sets each of these groups again from the
  // entry.
  for (int id : {IDC_DRAWER_NORMAL, IDC_SMOOTH_OFF, IDC_COLOR_MONO, IDC_PNE_ENABLE, IDC_POWER_NORMAL, IDC_BATCH_ENABLE,
                 IDC_CUT_FULL, IDC_BM_DISABLE, IDC_BMFEED_ENABLE, IDC_EXTFONT_OFF, IDC_APART_MODE0, IDC_BMCHECK_ENABLE,
                 IDC_ROLL_UNINSTALL, IDC_ROLLPE_PE}) {
    CheckDlgButton(Window(), id, BST_CHECKED);
  }
}

// Hides what the model lacks, fills the combos that only it uses, then closes the gaps. It runs
// once per dialog, as MoveGroupsTogether depends on the groups still being at their template
// places.
void CQRNPrinterSetupDlg::LayOutForModel() {
  const Model model = CurrentModel();
  // Hidden for every model first. The KM738 branch shows the auto logo controls again, and
  // ShowBuzzerAndLanguage decides on the language row for the RZ240.
  for (int id : {IDC_LANGUAGE_SPEC, IDL_LANGUAGE_SPEC, IDG_AUTOLOGO, IDC_AUTOLOGO_ENABLE, IDC_AUTOLOGO_DISABLE,
                 IDC_TOF_AUTO_LOGO, IDL_TOF_AUTO_LOGO}) {
    Show(id, false);
  }
  // The box must be hidden along with its radios, since MoveGroupsTogether looks at the box alone
  // to see whether a group is in use.
  auto hideGroup = [&](int group) {
    for (const RadioGroup& g : RadioGroups()) {
      if (g.group != group) continue;
      Show(g.group, false);
      for (int radio : g.radios) Show(radio, false);
    }
  };
  auto hideBuzzer = [&] {
    for (int id : {IDG_BUZZER, IDC_BUZZER_INTERVAL, IDC_BUZZER_REPETITION, IDC_PLAY}) Show(id, false);
  };
  auto hideAlertAndLength = [&] {
    for (int id : {IDC_ERROR_ALERT, IDL_ERROR_ALERT, IDC_PNE_LENGTH, IDL_PNE_LENGTH}) Show(id, false);
  };
  if (model == Model::RZ240) {
    ComboReset(IDC_ERROR_ALERT, {"None", "One Time", "Continuous"});
    ComboReset(IDC_PNE_LENGTH, {"SNS Detect", "100cm", "150cm", "200cm"});
    ComboReset(IDC_BUZZER_INTERVAL, {"Pattern 1", "Pattern 2", "Pattern 3", "Pattern 4", "Pattern 5"});
    ComboSelect(IDC_BUZZER_INTERVAL, 2);
    // The position is the count itself: ShowDeviceEntry selects row 3 for a stored "3", and OnPlay
    // sends the index as the number of repetitions.
    ComboReset(IDC_BUZZER_REPETITION, {"Zero", "One", "Two", "Three", "Four", "Five"});
    ComboSelect(IDC_BUZZER_REPETITION, 3);
    for (int id : {IDC_BLACK_LEVEL, IDL_BLACK_LEVEL}) Show(id, false);
    for (int group : {IDG_COLOR, IDG_POWER_SAVE, IDG_CUTTER, IDG_BLACK_MARK, IDG_BMFEED, IDG_BMCHECK, IDG_ROLL,
                      IDG_ROLLPE}) {
      hideGroup(group);
    }
    SetItemText(IDG_PNE, "PNE Detect");
    Enable(IDC_PNE_LENGTH, false);
  } else if (model == Model::KM738) {
    // ShowDeviceEntry selects these rows by fixed index: "4.5" is row 1, "1.5" is row 2 and
    // anything else is row 0.
    ComboReset(IDC_TOF_AUTO_LOGO, {"11.5mm", "4.5mm", "1.5mm"});
    for (int id : {IDG_AUTOLOGO, IDC_AUTOLOGO_ENABLE, IDC_AUTOLOGO_DISABLE, IDC_TOF_AUTO_LOGO, IDL_TOF_AUTO_LOGO}) {
      Show(id, true);
    }
    hideBuzzer();
    for (int group : {IDG_ROLL, IDG_ROLLPE, IDG_CUT_CLOSE}) hideGroup(group);
    hideAlertAndLength();
  } else {
    hideGroup(IDG_CUT_CLOSE);
    hideAlertAndLength();
    hideBuzzer();
    // The roll paper groups stay visible on the KM66D alone; the two branches above hide them as
    // well.
    if (model != Model::KM66D) {
      hideGroup(IDG_ROLL);
      hideGroup(IDG_ROLLPE);
    }
  }
  // Must follow all hiding and showing above, because it reads which groups are visible.
  MoveGroupsTogether();
}

// Closes the gaps left by hidden groups. On the RZ240 the color group at index 2 is hidden, so the
// PNE group at index 3 takes place 2 and the extension font group at index 6 takes place 3. A
// second call would measure groups already moved and push them onto each other.
void CQRNPrinterSetupDlg::MoveGroupsTogether() {
  // The visible groups take the places of the first groups, in their order.
  std::vector<RECT> places;
  // All places are measured before anything moves, hidden groups included, so that a move cannot
  // change a place still to be given out.
  for (const RadioGroup& g : RadioGroups()) places.push_back(PlaceOf(Window(), Item(g.group)));
  std::size_t next = 0;
  for (std::size_t i = 0; i < RadioGroups().size(); ++i) {
    const RadioGroup& g = RadioGroups()[i];
    if (!Visible(Item(g.group))) continue;
    const int dx = places[next].left - places[i].left;
    const int dy = places[next].top - places[i].top;
    // Counted before the check for no movement, because a group that stays put uses up its place
    // too.
    ++next;
    if (dx == 0 && dy == 0) continue;
    // The radios get the same shift as their box and so keep their positions inside it.
    std::vector<int> ids = g.radios;
    ids.push_back(g.group);
    for (int id : ids) {
      const RECT r = PlaceOf(Window(), Item(id));
      MoveTo(Item(id), r.left + dx, r.top + dy);
    }
  }
}

// With template tops 10, 34, 70 and 94 and the second row hidden, the first row stays at 10, the
// hidden one waits at 34, the third takes 34 and the fourth 58. When the second row is shown
// again, the same calculation puts all four back.
void CQRNPrinterSetupDlg::MoveRowsTogether() {
  // Each visible row takes the next place of the template's rows, in their order. The template's
  // places are kept from the first call: a device change may show or hide rows again.
  const auto& rows = LeftColumnRows();
  // The highest control stands for the row, because a label and its combo need not start at the
  // same height.
  auto topOf = [&](const std::vector<int>& row) {
    int top = PlaceOf(Window(), Item(row.front())).top;
    for (int id : row) top = std::min(top, static_cast<int>(PlaceOf(Window(), Item(id)).top));
    return top;
  };
  // Filled on the first call only; measuring again later would take the moved rows for the
  // template.
  if (templateRowTops_.empty()) {
    for (const auto& row : rows) templateRowTops_.push_back(topOf(row));
  }
  const std::vector<int>& tops = templateRowTops_;
  int y = tops.front();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A hidden row waits at the place of the next visible one.
    const int dy = y - topOf(rows[i]);
    for (int id : rows[i]) {
      const RECT r = PlaceOf(Window(), Item(id));
      if (dy != 0) MoveTo(Item(id), r.left, r.top + dy);
    }
    // Adds the template's distance from this row to the next, so a taller row keeps the space it
    // needs. The last row has no next one to measure against.
    if (Visible(Item(rows[i].front())) && i + 1 < rows.size()) y += tops[i + 1] - tops[i];
  }
}

// Sizes the dialog to its visible controls. It must run after the rows have moved, and it can run
// again after each device change, as both margins come from the first row, which never moves.
void CQRNPrinterSetupDlg::FitToContent() {
  // OK and Cancel below the lowest control, at the right of the rightmost; the dialog around them.
  const RECT ok = PlaceOf(Window(), Item(IDOK));
  const RECT cancel = PlaceOf(Window(), Item(IDCANCEL));
  // The template's margins: left of the first label, above the first combo.
  const LONG left = PlaceOf(Window(), Item(IDL_DEVICE_NAME)).left;
  const LONG above = PlaceOf(Window(), Item(IDC_DEVICE_NAME)).top;
  RECT used{0, 0, 0, 0};
  for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    // OK and Cancel are left out, or their old position would keep the dialog from ever getting
    // smaller.
    if (id == IDOK || id == IDCANCEL || !Visible(child)) continue;
    const RECT r = PlaceOf(Window(), child);
    used.right = std::max(used.right, r.right);
    used.bottom = std::max(used.bottom, r.bottom);
  }
  const int top = used.bottom + above;
  MoveTo(Item(IDCANCEL), used.right - (cancel.right - cancel.left), top);
  // The width of the pair, gap included, is taken off. With OK at 200 to 250, Cancel at 260 to 310
  // and the right edge at 400, Cancel starts at 350 and OK at 290, which keeps the gap of 10.
  MoveTo(Item(IDOK), used.right - (cancel.right - ok.left), top);
  RECT client{0, 0, used.right + left, top + (cancel.bottom - cancel.top) + above};
  // Turns the client size into the outer size. The frame makes left and top negative, so the width
  // and height below are differences and not just right and bottom.
  AdjustWindowRectEx(&client, GetWindowLongA(Window(), GWL_STYLE), FALSE, GetWindowLongA(Window(), GWL_EXSTYLE));
  SetWindowPos(Window(), nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Loads the selected device and rebuilds all that depends on it. The steps build on each other:
// read the entry, fill the lists, select from the entry, apply the model's limits, then move the
// rows and fit the window.
void CQRNPrinterSetupDlg::OnDeviceChange() {
  // Fifteen characters are the longest dotted IPv4 address, as in 255.255.255.255.
  SendDlgItemMessageA(Window(), IDC_IP_ADDRESS, EM_SETLIMITTEXT, 15, 0);
  SetItemText(IDC_IP_ADDRESS, "");
  SetItemText(IDC_DRAWER1, "");
  SetItemText(IDC_DRAWER2, "");
  const std::string name = DeviceName();
  const auto iface = InterfaceOfName(name);
  if (!Lan()) {
    for (int drawer : {1, 2}) {
      const std::string drawerName = DrawerName(name, drawer);
      // A drawer without a key leaves its text empty, and OnOk hands both texts to
      // WriteDeviceEntry as they stand.
      if (DrawerKeyExists(drawerName)) SetItemText(drawer == 1 ? IDC_DRAWER1 : IDC_DRAWER2, drawerName);
    }
  }
  Enable(IDC_PORT, !Lan());
  Enable(IDC_BAUD, iface == Interface::Serial);
  Enable(IDC_FORMAT, iface == Interface::Serial);

  ReadDeviceEntry(name, context_.chosenLanAddress, entry_);
  SendDlgItemMessageA(Window(), IDC_PORT, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(Window(), IDC_SERIAL_NUMBER, CB_RESETCONTENT, 0, 0);
  // Emptied for every kind of device, so that ListedUsbPath finds no path from the device selected
  // before.
  usbPrinters_.clear();
  if (iface == Interface::Parallel || iface == Interface::Serial) {
    const char* base = iface == Interface::Parallel ? "LPT" : "COM";
    for (int i = 1; i <= 9; ++i) ComboAdd(IDC_PORT, base + std::to_string(i));
    Enable(IDC_SERIAL_NUMBER, false);
  } else if (iface == Interface::Usb) {
    // A USB printer is picked by its serial number, so the port cannot be chosen.
    Enable(IDC_PORT, false);
    Enable(IDC_SERIAL_NUMBER, true);
    FillUsbSerialList();
  } else {
    Enable(IDC_PORT, false);
    Enable(IDC_SERIAL_NUMBER, false);
  }
  // Must come before ShowDeviceEntry, which looks for the stored speed among these rows.
  FillPrintSpeed();
  ShowDeviceEntry(entry_);
  // The address stored in the entry wins; the one from the search is used while the entry has
  // none.
  if (Lan()) SetItemText(IDC_IP_ADDRESS, entry_[kIPAddress].empty() ? context_.chosenLanAddress : entry_[kIPAddress]);

  const bool km66d = CurrentModel() == Model::KM66D;
  Show(IDC_LAYOUT_SETTING, km66d);
  // From here on the model's limits override what ShowDeviceEntry has just enabled, such as the
  // cut by command, so these lines must stay after it.
  for (int id : {IDC_BM_ENABLE, IDC_BM_DISABLE, IDC_CUT_FULL, IDC_CUT_PARTIAL}) Enable(id, !km66d);
  if (km66d) Enable(IDC_CUT_COMMAND, false);
  for (int id : {IDC_DRAWER_NORMAL, IDC_DRAWER_INVERT}) Enable(id, !km66d && !Lan());
  const std::string& page = entry_[kDefaultCodePage];
  Enable(IDC_SMOOTH_MODE2, page != "949" && page != "874" && page != "950" && page != "936");
  for (int id : {IDC_EXTFONT_OFF, IDC_EXTFONT_ON}) Enable(id, entry_[kFuncExtensionFont] != "0");
  ShowBuzzerAndLanguage();
  // The rows need the final visibility of the layout button, buzzer and language, and the window
  // needs the final places of the rows.
  MoveRowsTogether();
  FitToContent();
}

void CQRNPrinterSetupDlg::ShowBuzzerAndLanguage() {
  // RZ240: both follow the entry on screen, so that no other device's language is sent.
  if (CurrentModel() != Model::RZ240) return;
  // A repetition of "D" hides the whole buzzer row; MoveRowsTogether then closes the gap.
  const bool buzzer = entry_[kBuzzerRepetition] != "D";
  for (int id : {IDG_BUZZER, IDC_BUZZER_INTERVAL, IDC_BUZZER_REPETITION, IDC_PLAY}) Show(id, buzzer);
  SendDlgItemMessageA(Window(), IDC_LANGUAGE_SPEC, CB_RESETCONTENT, 0, 0);
  const auto languages = LanguageSpecTexts(entry_[kFuncLanguageSpec]);
  for (const std::string& text : languages) ComboAdd(IDC_LANGUAGE_SPEC, text);
  if (!languages.empty()) ComboSelect(IDC_LANGUAGE_SPEC, LanguageSpecIndex(entry_[kLanguageSpec]));
  Show(IDC_LANGUAGE_SPEC, !languages.empty());
  Show(IDL_LANGUAGE_SPEC, !languages.empty());
}

void CQRNPrinterSetupDlg::FillPrintSpeed() {
  SendDlgItemMessageA(Window(), IDC_PRINT_SPEED, CB_RESETCONTENT, 0, 0);
  if (CurrentModel() == Model::RZ240) {
    // A maximum of "220" gives 13 rows from 100 to 220mm/s; any other value, an empty one
    // included, gives 9 rows up to 180mm/s.
    const int top = entry_[kFuncPrintSpeedMAX] == "220" ? 220 : 180;
    for (int speed = 100; speed <= top; speed += 10) ComboAdd(IDC_PRINT_SPEED, std::to_string(speed) + "mm/s");
    return;
  }
  // An empty or unreadable maximum becomes 0 and is raised to 1, so the list has at least one row;
  // a value of 15 is cut to 11.
  const int top = std::clamp(std::atoi(entry_[kFuncPrintSpeedMAX].c_str()), 1, 11);
  for (int level = 1; level <= top; ++level) ComboAdd(IDC_PRINT_SPEED, std::to_string(level));
}

// The combo gets its rows in the order of usbPrinters_, because SelectSerialOfPort uses an index
// found in one to select in the other.
void CQRNPrinterSetupDlg::FillUsbSerialList() {
  usbPrinters_ = link_.ListUsbPrinters();
  SendDlgItemMessageA(Window(), IDC_SERIAL_NUMBER, CB_RESETCONTENT, 0, 0);
  for (const UsbListedPrinter& printer : usbPrinters_) ComboAdd(IDC_SERIAL_NUMBER, printer.serialNumber);
}

// Drops the first three characters of the entry's port and selects the first listed serial number
// that begins with the rest, ignoring case: a port ending in "A12" after those three matches
// "a12345". Without a match the first printer is chosen, and with no printers nothing is.
void CQRNPrinterSetupDlg::SelectSerialOfPort() {
  const std::string wanted = entry_[kPort].size() > 3 ? entry_[kPort].substr(3) : "";
  int chosen = usbPrinters_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < usbPrinters_.size(); ++i) {
    const std::string& number = usbPrinters_[i].serialNumber;
    // The length check must come first, since the comparison reads wanted.size() characters of the
    // serial number.
    if (!wanted.empty() && number.size() >= wanted.size() &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, number.c_str(), static_cast<int>(wanted.size()),
                       wanted.c_str(), static_cast<int>(wanted.size())) == CSTR_EQUAL) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  ComboSelect(IDC_SERIAL_NUMBER, chosen);
  // Without a serial number there is no printer to address, so neither OK nor the layout dialog
  // can be used.
  const bool text = !ComboText(IDC_SERIAL_NUMBER).empty();
  Enable(IDOK, text);
  Enable(IDC_LAYOUT_SETTING, text);
}

// Puts an entry's values on the controls, with a default for each value it does not know. The
// entry is a parameter because OnLanguageChange shows a copy holding the user's unsaved choices
// instead of entry_.
void CQRNPrinterSetupDlg::ShowDeviceEntry(const CDeviceEntry& e) {
  const auto iface = InterfaceOfName(DeviceName());
  if (iface == Interface::Usb) {
    SelectSerialOfPort();
    Enable(IDC_RELOAD, true);
  } else if (Lan()) {
    SetItemText(IDC_PORT, "");
    SetItemText(IDC_SERIAL_NUMBER, "");
    Enable(IDC_RELOAD, false);
    Enable(IDC_DRAWER_NORMAL, false);
    Enable(IDC_DRAWER_INVERT, false);
  } else {
    const int at = static_cast<int>(SendDlgItemMessageA(Window(), IDC_PORT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(e[kPort].c_str())));
    // Only ports 1 to 9 are listed, so one such as COM12 is put in as text.
    if (at >= 0) ComboSelect(IDC_PORT, at);
    else SetItemText(IDC_PORT, e[kPort]);
    SetItemText(IDC_SERIAL_NUMBER, "");
    Enable(IDC_RELOAD, false);
  }
  ComboSelect(IDC_BAUD, BaudIndexOf(e[kProtocol]));
  ComboSelect(IDC_FORMAT, FormatIndexOf(e[kProtocol]));
  ShowColumns(e);

  auto check = [&](int first, int last, int id) { CheckRadio(first, last, id); };
  check(IDC_DRAWER_NORMAL, IDC_DRAWER_INVERT, e[kInvertDrawerStatus] == "1" ? IDC_DRAWER_INVERT : IDC_DRAWER_NORMAL);
  // Only "0" and "2" are told apart here; an empty or unknown value shows as mode 1.
  check(IDC_SMOOTH_OFF, IDC_SMOOTH_MODE2,
        e[kSmoothing] == "0" ? IDC_SMOOTH_OFF : e[kSmoothing] == "2" ? IDC_SMOOTH_MODE2 : IDC_SMOOTH_MODE1);
  check(IDC_COLOR_MONO, IDC_COLOR_TWO, e[kCapRec2Color] == "F" ? IDC_COLOR_MONO : IDC_COLOR_TWO);
  check(IDC_PNE_ENABLE, IDC_PNE_DISABLE, e[kPNESense] == "D" ? IDC_PNE_DISABLE : IDC_PNE_ENABLE);
  Enable(IDC_PNE_ENABLE, e[kFuncPNESense] != "0");
  Enable(IDC_PNE_DISABLE, e[kFuncPNESense] != "0");
  check(IDC_POWER_NORMAL, IDC_POWER_MODE2,
        e[kPowerSave] == "1" ? IDC_POWER_MODE1 : e[kPowerSave] == "2" ? IDC_POWER_MODE2 : IDC_POWER_NORMAL);
  const bool byCommand = e[kDependCutCommand] == "T";
  // A stored "C" holds only if the entry allows the cut by command. Otherwise it becomes "F", so
  // that the disabled radio is not the one checked.
  const std::string cut = e[kCuterMode] == "C" && !byCommand ? "F" : e[kCuterMode];
  check(IDC_CUT_COMMAND, IDC_CUT_PARTIAL, cut == "C" ? IDC_CUT_COMMAND : cut == "P" ? IDC_CUT_PARTIAL : IDC_CUT_FULL);
  Enable(IDC_CUT_COMMAND, byCommand);
  const bool extension = e[kFuncExtensionFont] != "0";
  check(IDC_EXTFONT_OFF, IDC_EXTFONT_ON, extension && e[kExtensionFont] == "1" ? IDC_EXTFONT_ON : IDC_EXTFONT_OFF);
  // The apartment mode applies to LAN devices alone; for others mode 0 is shown whatever the entry
  // says.
  check(IDC_APART_MODE0, IDC_APART_MODE1, Lan() && e[kApartment] == "1" ? IDC_APART_MODE1 : IDC_APART_MODE0);
  Enable(IDC_APART_MODE0, Lan());
  Enable(IDC_APART_MODE1, Lan());
  check(IDC_BM_ENABLE, IDC_BM_DISABLE, e[kBlackMarkEnabled] == "T" ? IDC_BM_ENABLE : IDC_BM_DISABLE);
  check(IDC_BMFEED_ENABLE, IDC_BMFEED_DISABLE, e[kBMFeedCut] == "D" ? IDC_BMFEED_DISABLE : IDC_BMFEED_ENABLE);
  check(IDC_BMCHECK_ENABLE, IDC_BMCHECK_DISABLE, e[kBMCheckAtPowerOn] == "D" ? IDC_BMCHECK_DISABLE : IDC_BMCHECK_ENABLE);
  check(IDC_ROLL_UNINSTALL, IDC_ROLL_INSTALLED, e[kRollPaperUnit] == "1" ? IDC_ROLL_INSTALLED : IDC_ROLL_UNINSTALL);
  check(IDC_ROLLPE_PE, IDC_ROLLPE_PNE, e[kRollPaperUnitPE] == "1" ? IDC_ROLLPE_PNE : IDC_ROLLPE_PE);
  check(IDC_CUT_CLOSE_ENABLE, IDC_CUT_CLOSE_DISABLE,
        e[kCutAtCoverClose] == "E" ? IDC_CUT_CLOSE_ENABLE : IDC_CUT_CLOSE_DISABLE);
  check(IDC_AUTOLOGO_ENABLE, IDC_AUTOLOGO_DISABLE, e[kAutoLogoPrint] == "E" ? IDC_AUTOLOGO_ENABLE : IDC_AUTOLOGO_DISABLE);
  check(IDC_BATCH_ENABLE, IDC_BATCH_DISABLE, e[kBatchPrint] == "E" ? IDC_BATCH_ENABLE : IDC_BATCH_DISABLE);

  // ComboText reads the selected row, so each row is selected in turn and the first match simply
  // stays selected. For "95" the search stops at " 95%"; a value in no row ends with the fallback
  // index.
  auto selectByDigits = [&](int id, const std::string& value, int otherwise) {
    for (int i = 0; i < ComboCount(id); ++i) {
      ComboSelect(id, i);
      if (Digits(ComboText(id)) == value) return;
    }
    ComboSelect(id, otherwise);
  };
  selectByDigits(IDC_PRINT_LEVEL, e[kPrintLevel], -1);
  selectByDigits(IDC_BLACK_LEVEL, e[kBlackLevel], -1);
  selectByDigits(IDC_PRINT_SPEED, e[kPrintSpeed], -1);
  const std::string& alert = e[kErrorAlert];
  ComboSelect(IDC_ERROR_ALERT, alert == "O" ? 1 : alert == "C" ? 2 : 0);
  const std::string& length = e[kPNELength];
  ComboSelect(IDC_PNE_LENGTH, length == "100" ? 1 : length == "150" ? 2 : length == "200" ? 3 : 0);
  const std::string& tof = e[kVedadAutoLogo];
  ComboSelect(IDC_TOF_AUTO_LOGO, tof == "4.5" ? 1 : tof == "1.5" ? 2 : 0);
  const int interval = std::atoi(e[kBuzzerInterval].c_str());
  // The list starts at pattern 1, so "3" selects index 2. The length check turns away text such as
  // "3x", which atoi would read as 3; all invalid values select the second pattern.
  ComboSelect(IDC_BUZZER_INTERVAL, e[kBuzzerInterval].size() == 1 && interval >= 1 && interval <= 5 ? interval - 1 : 1);
  const std::string& count = e[kBuzzerRepetition];
  // Any value other than a single digit from 0 to 5 selects "One". That includes "D", for which
  // ShowBuzzerAndLanguage hides the row.
  ComboSelect(IDC_BUZZER_REPETITION, count.size() == 1 && count[0] >= '0' && count[0] <= '5' ? count[0] - '0' : 1);
}

void CQRNPrinterSetupDlg::ShowColumns(const CDeviceEntry& e) {
  SendDlgItemMessageA(Window(), IDC_COLUMNS, CB_RESETCONTENT, 0, 0);
  if (CurrentModel() == Model::KM66D) {
    const Km66dColumns columns = Km66dColumnsOf(e, ComboIndex(IDC_COLUMNS));
    for (const ColumnsChoice& choice : columns.choices) ComboAdd(IDC_COLUMNS, choice.text);
    ComboSelect(IDC_COLUMNS, columns.selected);
    // The combo holds only display text, so the values behind the selected row are kept in
    // members, from which Choices passes them on. An empty list leaves the earlier values in
    // place.
    if (!columns.choices.empty()) {
      km66dChars_ = columns.choices[columns.selected].recLineChars;
      km66dList_ = columns.choices[columns.selected].recLineCharsList;
      km66dWidth_ = columns.choices[columns.selected].recLineWidth;
    }
    return;
  }
  // Font C is offered unless the entry marks it with "D".
  for (const ColumnsChoice& choice : ColumnsChoices(CurrentModel(), e[kFuncFontC] != "D")) {
    ComboAdd(IDC_COLUMNS, choice.text);
  }
  ComboSelect(IDC_COLUMNS, ColumnsIndexOf(CurrentModel(), e));
}

// Takes a snapshot of the controls and changes nothing. Disabled and hidden controls are read like
// the others, so what was last selected in them is included.
DialogChoices CQRNPrinterSetupDlg::Choices() const {
  DialogChoices c;
  c.port = ComboText(IDC_PORT);
  c.serialNumber = ComboText(IDC_SERIAL_NUMBER);
  c.printLevel = ComboText(IDC_PRINT_LEVEL);
  c.blackLevel = ComboText(IDC_BLACK_LEVEL);
  c.printSpeed = ComboText(IDC_PRINT_SPEED);
  c.errorAlert = ComboText(IDC_ERROR_ALERT);
  c.pneLength = ComboText(IDC_PNE_LENGTH);
  c.buzzerInterval = ComboText(IDC_BUZZER_INTERVAL);
  c.buzzerRepetition = ComboText(IDC_BUZZER_REPETITION);
  c.languageSpec = ComboText(IDC_LANGUAGE_SPEC);
  c.tofAtAutoLogo = ComboText(IDC_TOF_AUTO_LOGO);
  c.columnsIndex = ComboIndex(IDC_COLUMNS);
  c.baudIndex = ComboIndex(IDC_BAUD);
  c.formatIndex = ComboIndex(IDC_FORMAT);
  c.km66dChars = km66dChars_;
  c.km66dList = km66dList_;
  c.km66dWidth = km66dWidth_;
  c.invertDrawer = Checked(IDC_DRAWER_INVERT);
  // Mode 1 is what remains when neither of the other two is checked, matching the default of
  // ShowDeviceEntry.
  c.smoothing = Checked(IDC_SMOOTH_OFF) ? 0 : Checked(IDC_SMOOTH_MODE2) ? 2 : 1;
  c.mono = Checked(IDC_COLOR_MONO);
  c.pneEnable = Checked(IDC_PNE_ENABLE);
  c.powerSave = Checked(IDC_POWER_MODE1) ? 1 : Checked(IDC_POWER_MODE2) ? 2 : 0;
  c.cutter = Checked(IDC_CUT_COMMAND)   ? DialogChoices::Cutter::Command
             : Checked(IDC_CUT_PARTIAL) ? DialogChoices::Cutter::Partial
                                        : DialogChoices::Cutter::Full;
  c.extensionFont = Checked(IDC_EXTFONT_ON);
  c.apartment = Checked(IDC_APART_MODE1) ? 1 : 0;
  c.blackMarkEnable = Checked(IDC_BM_ENABLE);
  c.bmFeedCutEnable = Checked(IDC_BMFEED_ENABLE);
  c.bmCheckEnable = Checked(IDC_BMCHECK_ENABLE);
  c.rollPaperUninstall = Checked(IDC_ROLL_UNINSTALL);
  c.rollPaperPE = Checked(IDC_ROLLPE_PE);
  c.cutAtCoverClose = Checked(IDC_CUT_CLOSE_ENABLE);
  c.autoLogoEnable = Checked(IDC_AUTOLOGO_ENABLE);
  c.batchPrintEnable = Checked(IDC_BATCH_ENABLE);
  return c;
}

// Allows OK and the layout dialog for a USB device only once a serial number is given. On
// CBN_SELCHANGE the edit field still holds the old text, so the selection index is asked then;
// while the user types, the text is.
void CQRNPrinterSetupDlg::UpdateOkForSerial(bool byText) {
  bool allowed = true;
  if (Usb()) allowed = byText ? !ItemText(IDC_SERIAL_NUMBER).empty() : ComboIndex(IDC_SERIAL_NUMBER) >= 0;
  Enable(IDOK, allowed);
  Enable(IDC_LAYOUT_SETTING, allowed);
}

void CQRNPrinterSetupDlg::OnLanguageChange() {
  const int index = ComboIndex(IDC_LANGUAGE_SPEC);
  if (index < 0) return;
  // Goes into entry_ first, so that the copy taken below already carries the new language.
  ApplyLanguageSpec(entry_, index);
  const bool latin = index == 0;
  // The second smoothing mode exists for language 0 only. The check moves to mode 1 before Choices
  // reads the controls, or the copy would carry the barred mode.
  if (!latin && Checked(IDC_SMOOTH_MODE2)) CheckRadio(IDC_SMOOTH_OFF, IDC_SMOOTH_MODE2, IDC_SMOOTH_MODE1);
  Enable(IDC_SMOOTH_MODE2, latin);
  // The copy gathers everything set on screen so far, so that showing it again does not throw away
  // unsaved changes.
  CDeviceEntry copy = entry_;
  CollectDeviceEntry(Choices(), context_.deviceCode, DeviceName(), context_.chosenLanAddress, copy);
  ApplyLanguageColumns(copy, index);
  // Only the list of line lengths goes back into entry_; the other collected values stay in the
  // controls until OK.
  entry_[kRecLineCharsList] = copy[kRecLineCharsList];
  ShowDeviceEntry(copy);
  // Comes after ShowDeviceEntry, so that the state for the new language is the one that stays.
  for (int id : {IDC_EXTFONT_OFF, IDC_EXTFONT_ON}) Enable(id, latin);
}

// Disables the dialog while the test runs, so that a second click cannot start another. It uses
// the address on screen, and for the batch address "--" it sends nothing.
void CQRNPrinterSetupDlg::OnPlay() {
  EnableWindow(Window(), FALSE);
  const std::string address = ItemText(IDC_IP_ADDRESS);
  if (address.empty()) {
    Ask(kNoIpAddress, MB_ICONEXCLAMATION);
  } else {
    // The count is the position in the list of counts: "Zero" sends nothing.
    const int count = ComboIndex(IDC_BUZZER_REPETITION);
    if (count > 0 && address != "--") transfers_.TestBuzzer(address, ComboIndex(IDC_BUZZER_INTERVAL), count);
  }
  EnableWindow(Window(), TRUE);
}

// The dialog stays disabled through the questions, the write and the transfer. Each way out must
// call stay, or the user would be left with a dialog that takes no input.
void CQRNPrinterSetupDlg::OnOk() {
  EnableWindow(Window(), FALSE);
  auto stay = [&] { EnableWindow(Window(), TRUE); };
  const std::string serial = ComboText(IDC_SERIAL_NUMBER);
  if (Usb() && !AllDigits(serial)) {
    Ask(kSerialIllegal, MB_ICONEXCLAMATION);
    return stay();
  }
  if (Ask(kSettingsWillBeUpdated, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return stay();
  const std::string name = DeviceName();
  const bool batch = Lan() && context_.chosenLanAddress == "--";
  if (!batch) {
    // Collected into a copy, so a failed write leaves entry_ as it was and the user can try again.
    // The transfer below gets the unchanged entry_ along with the choices.
    CDeviceEntry copy = entry_;
    CollectDeviceEntry(Choices(), context_.deviceCode, name, context_.chosenLanAddress, copy);
    // The entry is stored before the transfer begins, so when the transfer fails it remains stored
    // and the dialog stays open.
    if (!WriteDeviceEntry(copy, context_.deviceCode, name, ItemText(IDC_DRAWER1), ItemText(IDC_DRAWER2))) {
      Ask(kSetupFailure, MB_ICONEXCLAMATION);
      return stay();
    }
  }
  TransferTarget target{name, context_.deviceCode, ComboText(IDC_PORT), "", context_.chosenLanAddress,
                        LanNamePrefix(context_.deviceCode)};
  // Empty for devices other than USB, because their list of USB printers is empty.
  target.usbDevicePath = ListedUsbPath(serial);
  const bool sent = transfers_.TransferSettings(entry_, Choices(), target, context_.unregisteredLanAddresses);
  stay();
  if (sent) {
    End(IDOK);
    return;
  }
  Ask(kSetupFailure, MB_ICONEXCLAMATION);
}

std::string CQRNPrinterSetupDlg::ListedUsbPath(const std::string& serialNumber) const {
  // Only a listed printer is opened: a typed number of none opens nothing.
  for (const UsbListedPrinter& printer : usbPrinters_) {
    if (printer.serialNumber == serialNumber) return printer.devicePath;
  }
  return {};
}

// Opens the paper layout dialog and takes over its results. Nothing is stored here: the values
// wait in entry_ and the km66d members until OK.
void CQRNPrinterSetupDlg::OnLayoutSetting() {
  // A local object, so it exists for as long as the layout dialog runs. If it does not load, the
  // button does nothing.
  kwlink::KwLibrary library;
  if (library.Load() != kwlink::KwLibrary::LoadResult::kLoaded) return;
  PaperLayoutRequest request;
  request.entry = entry_;
  request.code = context_.deviceCode;
  CDeviceEntry collected = entry_;
  CollectDeviceEntry(Choices(), context_.deviceCode, DeviceName(), context_.chosenLanAddress, collected);
  request.target.deviceName = DeviceName();
  // Taken from the collected copy, so that a baud rate or format changed on screen already counts
  // for the layout dialog.
  request.target.protocol = collected[kProtocol];
  request.target.lanAddress = context_.chosenLanAddress;
  if (Usb()) request.target.usbDevicePath = ListedUsbPath(ComboText(IDC_SERIAL_NUMBER));
  else request.target.port = ComboText(IDC_PORT);
  // No selection gives -1, which is raised to the first font.
  request.fontIndex = std::max(ComboIndex(IDC_COLUMNS), 0);
  CPaperLayoutDlg layout(context_.instance, link_, context_.title, std::move(request));
  if (layout.DoModal(Window()) != IDOK) return;

  const LayoutColumns& columns = layout.Columns();
  // Remembered before the list is cleared, as clearing it also loses the selection.
  const int at = ComboIndex(IDC_COLUMNS);
  SendDlgItemMessageA(Window(), IDC_COLUMNS, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < (columns.hasFontC ? 3 : 2); ++i) ComboAdd(IDC_COLUMNS, columns.texts[i]);
  ComboSelect(IDC_COLUMNS, at);
  // Only the values the layout dialog is there to set are copied; everything else in entry_ is
  // kept.
  for (int value : {kPaperWidth, kPaperType, kLeftMargin, kRecLineWidth}) entry_[value] = layout.Entry()[value];
  km66dList_ = columns.recLineCharsList;
  km66dChars_ = columns.recLineChars;
  km66dWidth_ = std::to_string(columns.recLineWidthDots);
}

void CQRNPrinterSetupDlg::OnCancel() {
  if (Ask(kExitWithoutChange, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) End(IDCANCEL);
}

void CQRNPrinterSetupDlg::DisableSettingsForBatch() {
  SetItemText(IDC_IP_ADDRESS, "--");
  // Written to the shared context, where OnOk recognizes the batch by it; OnPlay sees the same
  // mark in the address field.
  context_.chosenLanAddress = "--";
  for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id != IDOK && id != IDCANCEL && id != IDC_PLAY) EnableWindow(child, FALSE);
  }
}

// Combos also report events such as gaining the focus, so the code is checked before a handler
// that reloads or recalculates runs.
void CQRNPrinterSetupDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDOK: OnOk(); break;
    case IDCANCEL: OnCancel(); break;
    case IDC_PLAY: OnPlay(); break;
    case IDC_LAYOUT_SETTING: OnLayoutSetting(); break;
    case IDC_RELOAD:
      FillUsbSerialList();
      SelectSerialOfPort();
      break;
    case IDC_DEVICE_NAME:
      if (code == CBN_SELCHANGE) OnDeviceChange();
      break;
    case IDC_LANGUAGE_SPEC:
      if (code == CBN_SELCHANGE) OnLanguageChange();
      break;
    case IDC_SERIAL_NUMBER:
      if (code == CBN_EDITCHANGE) UpdateOkForSerial(true);
      if (code == CBN_SELCHANGE) UpdateOkForSerial(false);
      break;
    case IDC_PORT:
      // For devices other than USB this keeps OK enabled whatever the port text is.
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) UpdateOkForSerial(true);
      break;
    case IDC_COLUMNS:
      if (code == CBN_SELCHANGE && CurrentModel() == Model::KM66D) {
        const Km66dColumns columns = Km66dColumnsOf(entry_, ComboIndex(IDC_COLUMNS));
        const int at = ComboIndex(IDC_COLUMNS);
        // The index is -1 when nothing is selected, so it is checked at both ends before use.
        if (at >= 0 && at < static_cast<int>(columns.choices.size())) km66dChars_ = columns.choices[at].recLineChars;
      }
      break;
    default: break;
  }
}

}  // namespace rz::setup
