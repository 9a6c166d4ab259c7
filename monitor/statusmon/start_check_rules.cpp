/*
 * Holds the decisions of the start check as functions without Windows calls, working on copied
 * printer data and plain flag values. ChoosePrinter picks the printer or a stop reason, and
 * QueueStateStop and IsPrintingJob judge the queue and its jobs. A stop reason is then turned into
 * a result code, a message and the choice of resetting the status. These three mappings must
 * agree: the reasons that give 2 are those whose message says that the program will exit.
 */
#include "start_check_rules.h"

namespace rz::zenqstm {

// The reasons listed are those the user can put right in the printer settings. A new reason falls
// under default and ends the program unless it is added here.
int StartCheckResult(StartCheckStop stop) {
  switch (stop) {
    case StartCheckStop::kNotDefault:
    case StartCheckStop::kPortMismatch:
    case StartCheckStop::kBidiOff:
    case StartCheckStop::kPaused:
    case StartCheckStop::kOffline:
      return 1;
    default:
      return 2;
  }
}

bool WritesOnlineFor(StartCheckStop stop) {
  return stop == StartCheckStop::kBidiOff || stop == StartCheckStop::kPaused || stop == StartCheckStop::kOffline;
}

std::u16string StartCheckMessage(StartCheckStop stop) {
  switch (stop) {
    case StartCheckStop::kNoPrinter:
      return u"The printer (driver) was not found.\n\nThe program will exit.";
    case StartCheckStop::kNotDefault:
      return u"Connect the RZ240 printer,\nand set it as the default printer.";
    case StartCheckStop::kPortMismatch:
      return u"A printer port setting does not match.\nOpen the properties dialog box from the Printers folder, "
             u"and change the port setting.";
    case StartCheckStop::kOpenPrinterFailed:
      return u"Printer information acquisition failed.\nError : OpenPrinter\n\nThe program will exit.";
    case StartCheckStop::kBidiOff:
      return u"The printer bidirectional communication function is disabled.\n\nOpen the properties dialog box "
             u"from the Printers folder, \nand enable the bidirectional communication function in the printer "
             u"settings.";
    case StartCheckStop::kPaused:
      return u"The printer is paused.\n\nOpen the Printers folder, and clear the check mark from Pause Printing.";
    case StartCheckStop::kOffline:
      return u"The printer is offline.\n\nOpen the Printers folder, and clear the check mark from Use Printer "
             u"Offline.";
    case StartCheckStop::kEnumJobsFailed:
      return u"Printer (driver) information acquisition failed.\nError : EnumJobs\n\nThe program will exit.";
    case StartCheckStop::kStartDocFailed:
      return u"Printer (driver) information acquisition failed.\nError : StartDocPrinter\n\nThe program will exit.";
    case StartCheckStop::kEnumPrintersFailed:
      return u"Printer (driver) information acquisition failed.\nError : EnumPrinters\n\nThe program will exit.";
    case StartCheckStop::kEnumPrintersNoMemory:
      return u"Memory acquisition failed\nError : EnumPrinters\n\nThe program will exit.";
  }
  return {};
}

// "Office,winspool,LPT1:" gives "Office". Without a comma find returns npos, and the whole entry
// is taken as the name.
std::u16string DefaultPrinterName(const std::u16string& deviceEntry) {
  return deviceEntry.substr(0, deviceEntry.find(u','));
}

namespace {

// `rest` is a number 0 to 99 written as "%1d" would (no leading zeros).
bool IsPlainNumberBelow100(const std::u16string& rest) {
  if (rest.empty() || rest.size() > 2) return false;
  for (char16_t c : rest) {
    if (c < u'0' || c > u'9') return false;
  }
  // A single digit may be 0, but two digits must not start with it: "0" and "12" pass, "07" does
  // not.
  return rest.size() == 1 || rest[0] != u'0';
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool HasPrefix(const std::u16string& text, const char16_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

bool IsMonitoredPort(const std::u16string& port) {
  // More than four characters means at least one between the prefix and the colon, so "LPT:" fails
  // here.
  const bool colonPort = (HasPrefix(port, u"LPT") || HasPrefix(port, u"COM")) && port.size() > 4 && port.back() == u':';
  // Cuts off three prefix letters and the colon: "COM12:" has 6 characters, and the 2 from
  // position 3 give "12". "LPT100:" leaves three digits and is refused.
  if (colonPort) return IsPlainNumberBelow100(port.substr(3, port.size() - 4));
  // USB000 to USB099.
  return HasPrefix(port, u"USB0") && port.size() == 6 && port[4] >= u'0' && port[4] <= u'9' && port[5] >= u'0' &&
         port[5] <= u'9';
}

// Driver and name must match exactly, including case. The stop value has a meaning only when
// printer is empty; on success it keeps its initial kNoPrinter.
PrinterChoice ChoosePrinter(const std::vector<PrinterEntry>& printers, const std::u16string& defaultName) {
  PrinterChoice choice;
  bool any = false, mismatch = false;
  for (const PrinterEntry& p : printers) {
    if (p.driver != kDriverName) continue;
    any = true;
    if (p.name != defaultName) continue;
    if (!IsMonitoredPort(p.port)) {
      mismatch = true;
      continue;
    }
    choice.printer = p;
    return choice;
  }
  // The most specific finding wins: a default printer on an unserved port is reported as such, and
  // kNotDefault remains for printers with the driver that are not the default.
  choice.stop = !any ? StartCheckStop::kNoPrinter : mismatch ? StartCheckStop::kPortMismatch
                                                             : StartCheckStop::kNotDefault;
  return choice;
}

// The order decides which message appears when several apply. Attributes 0xC00 with status 0x1
// give kPaused, although the queue is also set to work offline.
std::optional<StartCheckStop> QueueStateStop(std::uint32_t attributes, std::uint32_t status) {
  if (!(attributes & kAttributeEnableBidi)) return StartCheckStop::kBidiOff;
  if (status & kPrinterStatusPaused) return StartCheckStop::kPaused;
  if (attributes & kAttributeWorkOffline) return StartCheckStop::kOffline;
  return std::nullopt;
}

// The spooler can keep the printing flag next to a finishing one: 0x10 counts as printing, 0x90
// (printing and printed) does not.
bool IsPrintingJob(std::uint32_t jobStatus) {
  return (jobStatus & kJobStatusPrinting) && !(jobStatus & (kJobStatusDeleted | kJobStatusDeleting | kJobStatusPrinted));
}

}  // namespace rz::zenqstm
