/*
 * Runs whole exchanges with the printer on top of the port layer: sending commands, reading
 * settings and logo data back, and checking the model. Commands go through SendToPrinter, which
 * hands the data to SendRawJob for a Windows printer and otherwise opens, writes and closes the
 * port itself. Reads open their own port and talk through a PortIo. The port layer's selected kind
 * decides how a port is opened and closed, so it must stay the same between the two. The shared
 * settings take new values only after an exchange succeeds.
 */
#include "printer_exchanges.h"

namespace rz::utility {

// Result 0 means that the data was handed over and the pauses are done. On the direct route
// printers are moved off the port before it is opened, and each failure calls
// MovePrintersOffPort(0) before returning.
int PrinterExchanges::SendToPrinter(int kind, const Bytes& data) {
  const PrinterSettingsRecord& s = settings_.current;
  int result = 0;
  if (ports_.Kind() == PortKind::Win) {
    if (ports_.switches().statusCheck) {
      if (int rc = ports_.CheckPrinterStatus(kNoPort)) return rc;
    }
    if (int rc = ports_.SendRawJob(kind, data)) return rc;
    if (uint32_t wait = WaitAfterData(kind, false, s[kBuzzerPattern], s[kBuzzerRepetition])) {
      ports_.pacer().Pause(wait);
    }
  } else {
    if (int rc = ports_.MovePrintersOffPort(1)) {
      ports_.MovePrintersOffPort(0);
      return rc;
    }
    const PortHandle port = ports_.OpenPrinterPort(ports_.GetPortName(1));
    if (port == kNoPort) {
      ports_.MovePrintersOffPort(0);
      return kPortNotOpen;
    }
    if (ports_.switches().statusCheck) {
      // Leftover input is drained first, so that old bytes are not taken for the answer to the
      // status query.
      ports_.DrainPrinterPort(port);
      result = ports_.CheckPrinterStatus(port);
    }
    if (result == 0) {
      result = ports_.WritePrinterPort(port, data);
      if (uint32_t wait = WaitAfterData(kind, true, s[kBuzzerPattern], s[kBuzzerRepetition])) {
        ports_.pacer().Pause(wait);
      }
      if (ResetsAfter(kind)) ports_.QueryPrinter(0, port);
    }
    ports_.ClosePrinterPort(port);
    // After a success only some kinds move the printers back here; after a failure it is done for
    // every kind.
    if (result != 0 || MovesPrintersBackAfter(kind)) ports_.MovePrintersOffPort(0);
    if (result != 0) return result;
  }
  ports_.pacer().Pause(FinalWait(kind));
  return result;
}

// Returns null when there are no resources or no busy flag, and callers work the same without a
// dialog. The caller keeps the pointer for the length of the send, and letting it go removes the
// dialog. Messages are pumped once so the window can paint before the work starts.
std::unique_ptr<ProgressDialog> PrinterExchanges::ShowProgress(const std::wstring& text) {
  if (!progress_.resources || !progress_.busy) return nullptr;
  auto dialog = std::make_unique<ProgressDialog>(progress_.resources, progress_.owner, *progress_.busy,
                                                 progress_.caption, text, progress_.font);
  ports_.pacer().PumpMessages();
  return dialog;
}

int PrinterExchanges::SendPrinterSettings(int kind) {
  const auto progress = ShowProgress(kind == 1 ? L"Writing setting information to the printer..."
                                               : L"Printing the setting list...\n\nPlease wait a moment.");
  const Bytes buffer = SettingsSendBuffer(kind, ports_.switches().errorAuto, settings_.current, settings_.offer,
                                          serial_.dataBits == 0);
  const int result = SendToPrinter(kind, buffer);
  // Only a successful write of the settings (kind 1) changes the utility's serial settings;
  // printing the list leaves them alone.
  if (result == 0 && kind == 1) FollowSentSerialSettings();
  return result;
}

void PrinterExchanges::FollowSentSerialSettings() {
  const PrinterSettingsRecord& s = settings_.current;
  // Starting from a copy keeps the fields that the printer's record does not cover.
  SerialSettings next = serial_;
  next.baudIndex = s[kBaudRate] % kBaudTable.size();
  next.formatIndex = s[kLineFormat] % kFormatTable.size();
  next.dataBits = kFormatTable[next.formatIndex].dataBitsValue;
  next.parity = kFormatTable[next.formatIndex].parityValue;
  next.flow = s[kHandshake] ? 1 : 0;
  // The comparison must come before the assignment below, or no change would ever be seen. The
  // flag is only set here, not cleared.
  if (!(next == serial_)) settings_.serialChanged = true;
  serial_ = next;
  settings_.splitInUse = s[kNvMemorySplit];
}

// On kNoPort the reason is in `result` and nothing is left open. Any other return comes with
// result 0, and the caller must close the port. The drain runs even with the status check off, and
// its result is ignored because silence is normal.
PortHandle PrinterExchanges::OpenChecked(const std::wstring& portName, int& result) {
  const PortHandle port = ports_.OpenPrinterPort(portName);
  if (port == kNoPort) {
    result = kPortNotOpen;
    return kNoPort;
  }
  ports_.DrainPrinterPort(port);
  result = ports_.switches().statusCheck ? ports_.CheckPrinterStatus(port) : 0;
  if (result != 0) {
    ports_.ClosePrinterPort(port);
    return kNoPort;
  }
  return port;
}

int PrinterExchanges::ReadPrinterSettings(const std::wstring& portName) {
  int result = 0;
  const PortHandle port = OpenChecked(portName, result);
  if (port == kNoPort) return result;
  PortIo io(ports_, port);
  if (ports_.switches().errorAuto) result = io.Write(ErrorAutoPrefix());
  if (result == 0) {
    // The answers go into a fresh record, and `current` is replaced only when all queries succeed,
    // so a failed read leaves the settings as they were.
    settings_.readBack = PrinterSettingsRecord{};
    result = QuerySettingItems(io, settings_.current, settings_.offer, settings_.readBack);
    ports_.QueryPrinter(0, port);
    if (result == 0) {
      settings_.current = settings_.readBack;
      settings_.splitInUse = settings_.current[kNvMemorySplit];
    }
  }
  ports_.ClosePrinterPort(port);
  return result;
}

int PrinterExchanges::ReadNvGraphicsInfo(const std::wstring& portName, NvGraphicsInfo& info, bool finalExchange) {
  int result = 0;
  const PortHandle port = OpenChecked(portName, result);
  if (port == kNoPort) return result;
  PortIo io(ports_, port);
  result = QueryNvGraphics(io, ports_.switches().errorAuto, info);
  // Query 0 depends on `finalExchange` alone and is sent even after a failed read, while the port
  // is still open.
  if (finalExchange) ports_.QueryPrinter(0, port);
  ports_.ClosePrinterPort(port);
  return result;
}

// The dialog lives until SendToPrinter returns, so the warning also stays up during the pauses
// after the data.
int PrinterExchanges::SendLogoDefinition(const std::wstring& fileName, const Bytes& command) {
  const auto progress = ShowProgress(L"Sending the logo file (" + fileName +
                                     L") to the printer\nand registering the logo...\n\nPlease wait a moment.\n\n"
                                     L"Warning: Do not turn off the printer's power until\nthe logo registration is "
                                     L"complete.");
  return SendToPrinter(8, command);
}

int PrinterExchanges::SendBuzzerCheck() {
  const PrinterSettingsRecord& s = settings_.current;
  // SendToPrinter works out its wait from the same two settings, so the pause fits the pattern
  // that is played.
  return SendToPrinter(4, BuzzerCheckCommand(s[kBuzzerPattern], s[kBuzzerRepetition]));
}

int PrinterExchanges::CheckPrinterModel(const std::wstring& portName, std::string_view model) {
  const PortHandle port = ports_.OpenPrinterPort(portName);
  if (port == kNoPort) return kPortNotOpen;
  PortIo io(ports_, port);
  int result = ports_.switches().errorAuto ? io.Write(ErrorAutoPrefix()) : 0;
  if (result == 0) {
    const int drained = ports_.DrainPrinterPort(port);
    // A drain that finds nothing gives kNoAnswer, which is normal here; any other error ends the
    // check.
    if (drained != 0 && drained != kNoAnswer) result = drained;
  }
  if (result == 0 && ports_.switches().statusCheck) result = ports_.CheckPrinterStatus(port);
  if (result == 0) result = QueryModelName(io, model);
  ports_.ClosePrinterPort(port);
  return result;
}

namespace {

// Four digits with leading zeros: 0x4A becomes "004A". A 16-bit key cannot need more, so eight
// characters leave room for the terminator.
std::wstring KeyText(uint16_t key) {
  wchar_t text[8];
  swprintf(text, 8, L"%04X", key);
  return text;
}

// "Logo2120(Two Colors)" in the system's code page.
Bytes LogoCaption(uint16_t key, bool twoColours, bool japanese) {
  const std::wstring caption = (japanese ? L"ロゴ" : L"Logo") + KeyText(key) +
                               (japanese ? (twoColours ? L"（２色）" : L"（単色）")
                                         : (twoColours ? L"(Two Colors)" : L"(Monochromatic)"));
  char buffer[128] = {};
  // The length is passed explicitly, so no terminating zero gets into the caption. A failed
  // conversion gives 0 and so an empty caption.
  const int length = WideCharToMultiByte(CP_ACP, 0, caption.c_str(), static_cast<int>(caption.size()), buffer,
                                         sizeof buffer, nullptr, nullptr);
  return Bytes(buffer, buffer + (length > 0 ? length : 0));
}

}  // namespace

// Kind 6 deletes one logo, 7 deletes all, and 10 to 13 print one. Any other kind returns
// kBadAnswer before the port is touched.
int PrinterExchanges::SendLogoCommand(int kind, uint16_t key, bool japaneseCaption) {
  const bool errorAuto = ports_.switches().errorAuto;
  const PortKind savedKind = ports_.Kind();
  std::wstring text;
  Bytes command;
  if (kind == 6) {
    text = L"Deleting the printer logo (" + KeyText(key) + L")...\n\nPlease wait a moment.\n\nWarning: Do not turn "
           L"off the printer's power until\nthe logo deletion is complete.";
    command = DeleteLogoCommand(errorAuto, key);
  } else if (kind == 7) {
    text = L"Deleting all printer logos...\n\nPlease wait a moment.\n\nWarning: Do not turn off the printer's "
           L"power until\nthe logo deletion is complete.";
    command = DeleteAllLogosCommand(errorAuto);
  } else if (kind >= 10 && kind <= 13) {
    // Odd kinds print in two colours, and 10 and 11 also cut: 11 is two colours with a cut, 12 is
    // one colour without.
    const bool twoColours = kind == 11 || kind == 13;
    const bool cut = kind == 10 || kind == 11;
    text = L"Printing the printer logo (" + KeyText(key) + L")...\n\nPlease wait a moment.";
    command = PrintLogoCommand(errorAuto, key, LogoCaption(key, twoColours, japaneseCaption), japaneseCaption,
                               twoColours, cut);
  } else {
    return kBadAnswer;
  }
  int result = 0;
  {
    // The inner block closes the dialog before the reset below begins.
    const auto progress = ShowProgress(text);
    result = SendToPrinter(kind, command);
  }
  // A print through a Windows printer on a LAN port resets the printer at its address.
  const WindowsPrinterRecord* printer = ports_.selection().SelectedWindowsPrinter();
  // The reset also follows a failed print, except when the port could not be opened, since a new
  // attempt would have little to reach.
  if ((kind == 10 || kind == 11) && savedKind == PortKind::Win && printer && printer->portClass == kClassLan &&
      result != kPortNotOpen) {
    ports_.SetKind(PortKind::Lan);
    const PortHandle port = ports_.OpenPrinterPort(printer->portName.substr(0, printer->portName.find(L':')));
    if (port == kNoPort) {
      // A failed open here replaces the result of the print, even a successful one.
      result = kPortNotOpen;
    } else {
      ports_.QueryPrinter(0, port);
      ports_.ClosePrinterPort(port);
    }
  }
  // Restored only after the LAN port is closed, because closing goes by the selected kind.
  ports_.SetKind(savedKind);
  ports_.pacer().PumpMessages();
  return result;
}

}  // namespace rz::utility
