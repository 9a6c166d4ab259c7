// The device open at enable: identify the printer by its serial number, download the
// settings when it changed, keep the per-user record.
#include "opos/link/device_open.h"

#include <vector>

#include "opos/link/decimal_text.h"
#include "opos/link/printer_settings_download.h"
#include "opos/link/serial_number_reader.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

constexpr DWORD kReadChunk = 2048;
// USB transfers are bounded both ways; serial and parallel writes wait without limit, and only
// their reads have a time limit.
constexpr DWORD kUsbWriteWaitMs = 1500;
constexpr DWORD kUsbReadWaitMs = 1000;
// A serial or parallel read that outlives this is taken as an empty read.
constexpr DWORD kPortReadWaitMs = 1000;

// --- serial and parallel ---------------------------------------------------------------

int OpenSerialOrParallel(PrinterPortContext& c) {
  CPrinterSettings& s = c.settings;
  const int opened = c.link.OpenPort(s.port, s.protocol, s.IsParallel(), s.IsSerial(), s.IsUsb(), s.id,
                                     s.resetTimeout);
  if (opened != OPOS_SUCCESS) return opened;
  const HANDLE port = c.link.PortHandle();
  // Every failure names its step in the log.
  const auto fail = [&c](const std::string& why) {
    // From here on every failure also closes the port, so each later step can simply return
    // through this helper.
    c.link.Log().Error("OpenPrinterPort: " + why);
    c.link.ClosePort();
    return OPOS_E_FAILURE;
  };
  // On a parallel port, mode 0 comes before each frame written in this function and mode 2 before
  // the answer is read.
  if (s.IsParallel()) c.link.SetParallelMode(0);
  if (!WriteFrame(port, kReadVariRequest, INFINITE)) return fail("serial number request not written");
  if (s.IsParallel()) c.link.SetParallelMode(2);
  // Gives the printer half a second to answer before the reads start, since a read that brings
  // nothing within 1000 ms counts as empty.
  Sleep(500);
  const SerialNumberOutcome serial = ReadSerialNumber(port, kPortReadWaitMs, false);
  if (serial.kind != SerialNumberOutcome::Kind::kRead) return fail(serial.why);
  // The printer whose settings were downloaded last is back, so it is neither reset nor written to
  // again.
  if (serial.number == s.printerSerialNo) {
    c.link.ClosePort();
    return OPOS_SUCCESS;
  }
  std::string why;
  // Asked before the reset, so a printer that is not on line is left as it was and the stored
  // number stays.
  if (!QueryRealtimeStatus(c.link, port, s, &why)) return fail("printer not on line (DLE EOT 1): " + why);
  if (s.IsParallel()) c.link.SetParallelMode(0);
  if (!WriteFrame(port, kResetFrame, INFINITE)) return fail("reset not written");
  WaitForPrinterRestart(c.link, s);
  if (!SendPrinterSetting(c.link, s, c.deviceName, port)) return fail("settings not downloaded");
  // Taken over only after the download has succeeded: a failure before this point keeps the old
  // number, so the next open with these settings finds a difference and downloads again.
  s.printerSerialNo = serial.number;
  if (!StoreUsbPortAssignment(s)) return fail("device record not stored");
  c.link.ClosePort();
  return OPOS_SUCCESS;
}

// --- LAN -------------------------------------------------------------------------------

int OpenLan(PrinterPortContext& c) {
  CPrinterSettings& s = c.settings;
  const int connected = c.lan.Connect(s.port, ParseDecimal(s.sendTimeout), 1);
  if (connected != OPOS_SUCCESS) return connected;
  // Only failures drop the connection; both successful ways out of this function leave it up for
  // later use.
  const auto fail = [&c] {
    c.lan.Disconnect();
    return OPOS_E_FAILURE;
  };
  if (c.lan.SendReadVariData() != 0) return fail();
  Sleep(1000);
  // The answer may arrive split over several reads, so the reader carries what it has from one
  // pass to the next until it reports the number complete or the answer failed.
  SerialNumberReader reader;
  for (;;) {
    Sleep(1);
    std::vector<std::uint8_t> buffer(kReadChunk);
    DWORD got = 0;
    if (c.lan.RecvReadVariData(buffer.data(), &got, kReadChunk) != 0) return fail();
    // Only the first got bytes of the buffer are from this read; the rest is zero fill.
    const auto outcome = reader.AddRead(buffer.data(), got);
    if (outcome == SerialNumberReader::Outcome::kFailed) return fail();
    if (outcome == SerialNumberReader::Outcome::kComplete) break;
  }
  // Runs before the comparison, so a known printer gets it as well as a changed one.
  c.lan.RestorePrinterOnEnable();
  if (reader.SerialNumber() == s.printerSerialNo) return OPOS_SUCCESS;
  // The status check comes first and a 0 from it ends the open, so no settings are sent in that
  // case.
  if (c.lan.CheckPrinterStatusLAN() == 0 || !c.lan.SendPrinterSettingLAN(s)) return fail();
  s.printerSerialNo = reader.SerialNumber();
  if (!StoreUsbPortAssignment(s)) return fail();
  // With recovery off there is no reset, but the restarted printer needs its port opened afresh.
  const int restored = s.errorRecoveryOff ? c.lan.ReopenPortAfterRestart() : c.lan.RestorePrinter(1, 0, 0);
  if (restored == 0) return OPOS_SUCCESS;
  Sleep(100);
  return fail();
}

// --- USB -------------------------------------------------------------------------------

// The printer's own side of the USB pairing: its link lists and opens the printers, its
// on-line check and settings download.
class PrinterUsbPort final : public UsbPairingPort {
 public:
  explicit PrinterUsbPort(PrinterPortContext& context) : c_(context) {}

  int ListUsbPrinters(std::vector<std::string>& instanceTexts) override { return c_.link.ListUsbPrinters(instanceTexts); }
  HANDLE OpenUsbDevice(const std::string& portName) override { return c_.link.OpenUsbDevice(portName); }
  // Passes no text for the reasons, so what the single attempts read is not reported from here on
  // USB.
  bool IsOnLine(HANDLE device) override { return QueryRealtimeStatus(c_.link, device, c_.settings) != FALSE; }
  bool SendSettings(HANDLE device) override {
    return SendPrinterSetting(c_.link, c_.settings, c_.deviceName, device) != 0;
  }
  int Reset3AnswerReads() const override { return 7; }
  void Failed(const std::string& why) override { c_.link.Log().Error("OpenPrinterPort: " + why); }

 private:
  // Borrowed, not owned: the context has to outlive this object, which OpenPrinterPort ensures by
  // keeping it on the stack just for the pairing call.
  PrinterPortContext& c_;
};

}  // namespace

BOOL QueryRealtimeStatus(CCommDevice& link, HANDLE port, const CPrinterSettings& settings, std::string* why) {
  RealtimeStatusQuery query;
  query.writeWaitMs = settings.IsUsb() ? kUsbWriteWaitMs : INFINITE;
  query.readWaitMs = settings.IsUsb() ? kUsbReadWaitMs : kPortReadWaitMs;
  query.usb = settings.IsUsb();
  // Set for parallel ports alone; on other links the member keeps its default. The lambda holds
  // the link by reference, so the query must not outlive this call.
  if (settings.IsParallel()) query.setParallelMode = [&link](int mode) { link.SetParallelMode(mode); };
  return AskOnLine(port, query, why) ? TRUE : FALSE;
}

int OpenPrinterPort(PrinterPortContext& context) {
  const std::string& name = context.deviceName;
  // The device name is tested before the settings, and a match anywhere in it counts. These names
  // report success without opening a port.
  if (name.find("VI66RUZU") != std::string::npos || name.find("ZI66VIZA") != std::string::npos) return 0;
  // Connects over the LAN whatever link the settings name, and skips the serial number check and
  // the download.
  if (name.find("VO66RUZA") != std::string::npos) {
    return context.lan.Connect(context.settings.port, ParseDecimal(context.settings.sendTimeout), 0);
  }
  if (context.settings.IsUsb()) {
    PrinterUsbPort port(context);
    return PairUsbPrinter(context.settings, context.deviceName, port);
  }
  if (context.settings.IsLan()) return OpenLan(context);
  // Whatever is neither USB nor LAN ends here, so serial is the fallback and is not tested for.
  return OpenSerialOrParallel(context);
}

}  // namespace rz::opos
