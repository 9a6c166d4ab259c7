// The logo page's printer runs: Register, Delete and Delete All of the registered logos, Print,
// Print All and Get Registered Information, on one printer or every printer of the LAN list.
#include <algorithm>

#include "logo_page_ids.h"
#include "logo_page_state.h"
#include "nv_conversion.h"
#include "progress_dialog.h"
#include "show_message.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// ShowReadFailure passes these codes on as they are; any other gets the general text.
constexpr int kReadCodesShownAsTheirOwn[] = {-35, -34, -33, -32, -24, -10};

bool Contains(const std::vector<uint16_t>& keys, uint16_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// The LAN printers' indexes in the order of a run (the current one last when asked), or one
// pass (-1) on any other port kind.
std::vector<int> LogoPage::PrinterRun(bool currentLast) const {
  // With four LAN printers and lanIndex 1, a run with the current printer last is 0, 2, 3, 1,
  // otherwise 0, 1, 2, 3. Going last makes the current printer's answer the one that stays in
  // registered_.
  const PortSelection& selection = *host_.selection;
  if (selection.kind != PortKind::Lan || selection.lan.empty()) return {-1};
  std::vector<int> order;
  const int count = static_cast<int>(std::min(selection.lan.size(), kMaxLanPrinters));
  for (int i = 0; i < count; ++i) {
    if (!currentLast || i != selection.lanIndex) order.push_back(i);
  }
  if (currentLast && selection.lanIndex >= 0 && selection.lanIndex < count) order.push_back(selection.lanIndex);
  return order;
}

// The functions of a run turn statusCheck off after their first exchange, so restoring the setting
// here gives each printer one exchange with the check as configured. An index of -1 leaves the
// selected printer alone.
void LogoPage::BeginPass(int lanIndex) {
  if (lanIndex >= 0) host_.selection->lanIndex = lanIndex;
  if (host_.switches) host_.switches->statusCheck = host_.statusCheckSetting;
}

// Paths that have called BeginPass must come here, because the run may have moved lanIndex and
// left statusCheck off. Callers do this before showing the result, so that the message appears
// with the page no longer busy.
void LogoPage::EndRun(int savedLanIndex) {
  host_.selection->lanIndex = savedLanIndex;
  if (host_.switches) host_.switches->statusCheck = host_.statusCheckSetting;
  if (host_.busy) host_.busy->LeaveBusy(host_.mainWindow);
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

// Mode decides which MovePrintersOffPort calls surround the read: 15 makes both, 16 only the one
// before, 17 only the one after, and 18 neither, leaving them to the caller. Kind only chooses the
// progress text. On success the capacity figures and keys are replaced; on failure keys stays
// untouched and the nominal capacity is set. The caller decides whether keys becomes registered_.
int LogoPage::ReadRegisteredLogos(int mode, int kind, const std::wstring& fileName, bool finalExchange,
                                  std::vector<uint16_t>& keys) {
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
  std::wstring text;
  if (kind == 19) {
    text = WithPrinterNotice(u"MSG_L_32", fileName);
    text = Wide(FormatText(U16(text), {Context().texts.Message(u"MSG_L_31_1", Context().slot)}));
  } else if (kind == 20) {
    text = WithPrinterNotice(u"MSG_L_37", Text(u"MSG_L_36_1"));
  } else {
    text = Text(u"MSG_L_01");
  }
  int result = 0;
  NvGraphicsInfo info;
  {
    std::unique_ptr<ProgressDialog> progress;
    if (host_.busy) {
      progress = std::make_unique<ProgressDialog>(host_.resources, host_.mainWindow, *host_.busy,
                                                  L"Thermal Printer Utility", text, host_.font);
    }
    host_.ports->pacer().PumpMessages();
    const PortKind savedKind = host_.ports->Kind();
    std::wstring portName;
    const WindowsPrinterRecord* printer = host_.selection->SelectedWindowsPrinter();
    // A Windows printer of the LAN class is read over the LAN directly: the port name up to its
    // first colon becomes the target, so host:1 gives host, and a name with no colon is used
    // whole. The port kind is switched for this one exchange and then put back.
    if (savedKind == PortKind::Win && printer && printer->portClass == kClassLan) {
      portName = printer->portName.substr(0, printer->portName.find(L':'));
    }
    if (mode == 15 || mode == 16) result = host_.ports->MovePrintersOffPort(1);
    if (result == 0) {
      if (portName.empty()) {
        portName = host_.ports->GetPortName(savedKind == PortKind::Usb ? 1 : 0);
      } else {
        host_.ports->SetKind(PortKind::Lan);
      }
      result = host_.exchanges->ReadNvGraphicsInfo(portName, info, finalExchange);
      host_.ports->SetKind(savedKind);
    }
    // Runs after a failed read as well, so in mode 15 the opening call is matched by this one.
    if (mode == 15 || mode == 17) host_.ports->MovePrintersOffPort(0);
  }
  if (result == 0) {
    capacity_ = info.capacity;
    remaining_ = info.remaining;
    keys = info.keys;
    flags.registeredSizeKnown = info.registeredSizeKnown;
  } else {
    SetNominalCapacity();
  }
  if (host_.switches) host_.switches->statusCheck = false;
  return result;
}

// The empty job after a check of the printer's logos on a Windows printer off the LAN.
void LogoPage::ProbeAfterCheck() {
  const WindowsPrinterRecord* printer = host_.selection->SelectedWindowsPrinter();
  if (host_.ports->Kind() == PortKind::Win && printer && printer->portClass != kClassLan) {
    // The result is dropped, so a failed probe does not turn a confirmed check into an error.
    host_.exchanges->SendToPrinter(23, {});
  }
}

void LogoPage::ShowReadFailure(int code) {
  if (std::find(std::begin(kReadCodesShownAsTheirOwn), std::end(kReadCodesShownAsTheirOwn), code) !=
      std::end(kReadCodesShownAsTheirOwn)) {
    Show(MB_OK | MB_ICONEXCLAMATION, L"", code);
  } else {
    Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_U_09") + Text(u"MSG_U_09_1"));
  }
}

// One printer's rows: each checked entry registered and checked in the printer's answer.
int LogoPage::RegisterPass(bool onePrinter, size_t lastChecked) {
  for (size_t row = 0; row < entries_.size(); ++row) {
    if (!RowChecked(static_cast<int>(row))) continue;
    LogoEntry& entry = entries_[row];
    const bool last = row == lastChecked;
    int result = entry.gradation == 1
                     ? BuildConverterDefineCommand(Converter() ? host_.converter : nullptr, kConverterKeep, entry)
                     : BuildOwnDefineCommand(entry, host_.errorAuto && *host_.errorAuto);
    if (result == 0) result = host_.exchanges->SendLogoDefinition(Wide(entry.FileName()), entry.command);
    entry.command.clear();
    if (host_.switches) host_.switches->statusCheck = false;
    if (result != 0) return result;
    const bool windowsPort = host_.ports->Kind() == PortKind::Win;
    // Mode 15 makes the port calls around this read itself; with 18 the closing call is left to
    // Register, after the pass. On one printer that is not on a Windows port, three checked
    // entries use 18, 18 and 15.
    const int mode = windowsPort || (onePrinter && last) ? 15 : 18;
    std::vector<uint16_t> keys;
    result = ReadRegisteredLogos(mode, 19, Wide(entry.FileName()), onePrinter && last, keys);
    if (result != 0) {
      flags.registeredSizeKnown = false;
      return result;
    }
    // A send without error is not enough: the key must turn up in the printer's own answer before
    // registered_ is replaced.
    if (!Contains(keys, entry.key)) return -25;
    registered_ = keys;
    if (onePrinter) FillRegisteredList(0, static_cast<int>(registered_.size()));
  }
  return 0;
}

void LogoPage::Register() {
  if (entries_.empty()) return;
  // Looks at every entry, checked or not, so one sixteen-level entry without a converter stops the
  // command before anything is sent.
  if (!Converter() && std::any_of(entries_.begin(), entries_.end(), [](const LogoEntry& e) { return e.gradation == 1; })) {
    Show(MB_OK | MB_ICONEXCLAMATION, L"", kNoConverter);
    return;
  }
  if (registered_.size() >= kMaxLogoKeys) {
    Show(MB_OK | MB_ICONEXCLAMATION, L"", -24);
    return;
  }
  if (!Ask(WithPrinterNotice(u"MSG_L_30"))) return;
  // Reading the keys pumps messages during the run, and a click then must not change the entries
  // being walked. This comes after the early returns, which would otherwise leave handling off.
  flags.listChangeHandling = false;
  // The size stands for no checked row, as no row number equals it.
  size_t lastChecked = entries_.size();
  for (size_t row = 0; row < entries_.size(); ++row) {
    if (RowChecked(static_cast<int>(row))) lastChecked = row;
  }
  const std::vector<int> run = PrinterRun(true);
  const int savedLan = host_.selection->lanIndex;
  int result = 0;
  for (int printer : run) {
    BeginPass(printer);
    result = RegisterPass(run.size() == 1, lastChecked);
    host_.ports->MovePrintersOffPort(0);
    if (result != 0) break;
  }
  EndRun(savedLan);
  if (result == 0) {
    ProbeAfterCheck();
    FillRegisteredList(0, static_cast<int>(registered_.size()));
    Show(MB_OK | MB_ICONINFORMATION, Text(u"MSG_L_33"));
  } else {
    Show(MB_OK | MB_ICONEXCLAMATION, L"", result);
  }
  flags.listChangeHandling = true;
}

void LogoPage::DeleteRegistered() {
  if (registered_.empty()) return;
  const int row = std::clamp(selectedRegistered_, 0, static_cast<int>(registered_.size()) - 1);
  const uint16_t key = registered_[static_cast<size_t>(row)];
  if (!Ask(WithPrinterNotice(u"MSG_L_40", {}, key))) return;
  const int savedLan = host_.selection->lanIndex;
  int result = 0;
  for (int printer : PrinterRun(true)) {
    BeginPass(printer);
    result = host_.exchanges->SendLogoCommand(6, key, Japanese());
    if (host_.switches) host_.switches->statusCheck = false;
    std::vector<uint16_t> keys;
    if (result == 0) {
      result = ReadRegisteredLogos(host_.ports->Kind() == PortKind::Win ? 15 : 17, 20, {}, true, keys);
    }
    if (result == 0) {
      ProbeAfterCheck();
      // A key still in the printer's answer means failure even though the command was sent without
      // error, and registered_ then keeps its former contents.
      if (Contains(keys, key)) result = -26;
    }
    if (result != 0) {
      flags.registeredSizeKnown = false;
      break;
    }
    registered_ = keys;
  }
  EndRun(savedLan);
  if (result != 0) Show(MB_OK | MB_ICONEXCLAMATION, L"", result);
  // Selects a neighbour of the deleted row. Deleting row 1 of five leaves four keys, and min(2, 4)
  // selects row 1 again; deleting row 4 gives min(5, 4) and so row 3.
  FillRegisteredList(0, std::min(row + 1, static_cast<int>(registered_.size())));
}

void LogoPage::DeleteAllRegistered() {
  if (registered_.empty()) return;
  if (!Ask(WithPrinterNotice(u"MSG_L_41"))) return;
  const int savedLan = host_.selection->lanIndex;
  int result = 0;
  for (int printer : PrinterRun(true)) {
    BeginPass(printer);
    result = host_.exchanges->SendLogoCommand(7, 0, Japanese());
    if (host_.switches) host_.switches->statusCheck = false;
    std::vector<uint16_t> keys;
    if (result == 0) {
      result = ReadRegisteredLogos(host_.ports->Kind() == PortKind::Win ? 15 : 17, 20, {}, true, keys);
    }
    // Only an answer with no keys at all counts as success, and registered_ is cleared only after
    // every printer in the run has given one.
    if (result == 0 && !keys.empty()) result = -26;
    if (result != 0) break;
  }
  EndRun(savedLan);
  if (result != 0) {
    flags.registeredSizeKnown = false;
    Show(MB_OK | MB_ICONEXCLAMATION, L"", result);
    return;
  }
  ProbeAfterCheck();
  registered_.clear();
  FillRegisteredList(0, 0);
}

void LogoPage::PrintRegistered(bool all) {
  if (registered_.empty()) return;
  const int row = std::clamp(selectedRegistered_, 0, static_cast<int>(registered_.size()) - 1);
  const uint16_t selectedKey = registered_[static_cast<size_t>(row)];
  const std::wstring question =
      all ? WithPrinterNotice(u"MSG_L_43") : WithPrinterNotice(u"MSG_L_42", {}, selectedKey);
  if (!Ask(question)) return;
  const bool twoColours = IsDlgButtonChecked(page_, IDC_LOGO_PRINT_TWO_COLOURS) == BST_CHECKED;
  const std::vector<int> run = PrinterRun(false);
  const int savedLan = host_.selection->lanIndex;
  int result = 0;
  for (int printer : run) {
    BeginPass(printer);
    std::vector<uint16_t> keys = all ? registered_ : std::vector<uint16_t>{selectedKey};
    // Each LAN printer may hold other logos than the list shows, so its own keys replace the copy.
    // Mode 16 makes only the opening port call; the one after the print loop closes it.
    if (all && run.size() > 1) {
      result = ReadRegisteredLogos(16, 21, {}, false, keys);
      if (result != 0) {
        flags.registeredSizeKnown = false;
        break;
      }
    }
    for (size_t i = 0; i < keys.size() && result == 0; ++i) {
      const bool last = i + 1 == keys.size();
      // Three keys in two colours are sent as kinds 13, 13 and 11; without two colours, as 12, 12
      // and 10.
      const int kind = (last ? 10 : 12) + (twoColours ? 1 : 0);
      result = host_.exchanges->SendLogoCommand(kind, keys[i], Japanese());
      if (host_.switches) host_.switches->statusCheck = false;
    }
    if (all) host_.ports->MovePrintersOffPort(0);
    if (result != 0) break;
  }
  EndRun(savedLan);
  if (result != 0) Show(MB_OK | MB_ICONEXCLAMATION, L"", result);
}

void LogoPage::GetRegistered() {
  if (!Ask(WithPrinterNotice(u"MSG_L_44"))) return;
  RefreshRegistered(false);
}

// The printer's logos read anew into the registration list; a failure is shown and leaves the
// keys (or none, when `emptyOnFailure`).
void LogoPage::RefreshRegistered(bool emptyOnFailure) {
  std::vector<uint16_t> keys;
  BeginPass(-1);
  const int result = ReadRegisteredLogos(15, 22, {}, true, keys);
  EndRun(host_.selection->lanIndex);
  if (result == 0) {
    ProbeAfterCheck();
    registered_ = keys;
  } else {
    ShowReadFailure(result);
    flags.registeredSizeKnown = false;
    if (emptyOnFailure) registered_.clear();
  }
  // Mode 2 also checks whether the ticked entries fit the capacity now set, and shows MSG_L_12 if
  // they do not.
  FillRegisteredList(2, static_cast<int>(registered_.size()));
}

void LogoPage::ShowContents() {
  if (!flags.listLoaded) {
    flags.listChangeHandling = false;
    LoadList(false, U16(host_.programFolder + L"\\" + Wide(kDefaultLogoListName)));
    flags.listLoaded = true;
    flags.listChangeHandling = true;
  }
  if (!Connected()) {
    SetNominalCapacity();
  } else if (!flags.registeredSizeKnown) {
    // A failed read leaves registeredSizeKnown false, so the next showing of the page asks the
    // printer again.
    RefreshRegistered(true);
  }
  RecalcLogoSizes(0);
  EndRun(host_.selection->lanIndex);
}

}  // namespace rz::utility
