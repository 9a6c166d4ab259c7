// The USB printer's pairing with its device entry, shared by both service objects.
#include "opos/link/usb_pairing.h"

#include <algorithm>

#include "opos/link/decimal_text.h"
#include "opos/link/link_log.h"
#include "opos/link/reset_answer_match.h"
#include "ports/overlapped_io.h"
#include "opos/link/serial_number_reader.h"
#include "opos/link/usb_printer_match.h"
#include "opos/link/user_record_paths.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

// Size of the buffer behind each serial number, drain and RESET3 read.
constexpr DWORD kReadChunk = 2048;
constexpr DWORD kUsbWriteWaitMs = 1500;
constexpr DWORD kUsbReadWaitMs = 1000;

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// A missing value becomes an empty text, from which PortInstanceText also makes an empty text, so
// callers test for emptiness only.
std::string MachinePort(const std::string& keyPath) {
  return win32::ReadStringValue(HKEY_LOCAL_MACHINE, keyPath, "Port").value_or("");
}

std::string UserPort(const std::string& keyPath) {
  return win32::ReadStringValue(HKEY_CURRENT_USER, keyPath, "Port").value_or("");
}

// One pairing, run once. Run has Assign choose the port and Identify ask for the serial number; on
// a mismatch Identify calls ResetAndDownload, and Run records the result. All of them work
// directly on the caller's settings, so a change stays visible there unless Restore puts the kept
// values back.
class UsbPairing {
 public:
  // The kept port and serial number are copied before anything can change them. A negative reset
  // time-out counts as 0, which still leaves WaitListed at least one look.
  UsbPairing(CPrinterSettings& settings, const std::string& deviceName, UsbPairingPort& port)
      : s_(settings),
        deviceName_(deviceName),
        port_(port),
        keptPort_(s_.port),
        keptSerial_(s_.printerSerialNo),
        resetTimeoutMs_(static_cast<ULONGLONG>(std::max(0, ParseDecimal(s_.resetTimeout)))) {}

  int Run();

 private:
  int Assign(std::vector<std::string>& list);
  int Identify(std::string& serialNumber);
  int ResetAndDownload(HANDLE& handle, const std::string& serialNumber);
  void Drain(HANDLE handle);
  int Restore();
  bool WaitLeaveAndReturn(const std::string& leaving, const std::string& returning, bool skipLeave);
  bool WaitListed(const std::string& instance, bool listed);
  int Fail(int result, const std::string& why) {
    port_.Failed(why);
    return result;
  }
  bool Listed(const std::string& instance);
  bool ReadUntilReset3Answer(HANDLE handle);
  // For these devices the pairing ends with the choice of the port: Run returns before Identify,
  // so no serial number is asked for and nothing is downloaded.
  bool Km66d() const { return deviceName_.find("KM66DUSB") != std::string::npos; }

  CPrinterSettings& s_;
  const std::string& deviceName_;
  UsbPairingPort& port_;
  const std::string keptPort_;
  const std::string keptSerial_;
  const ULONGLONG resetTimeoutMs_;
  // Set when the second and last round of Run begins; from then on Assign has changes of the first
  // round to undo.
  bool retry_ = false;
};

// Goes through at most two rounds. The second is for a printer whose port carries no number after
// the download: it is listed again, assigned again and, if its serial number now agrees with the
// record, accepted without another download.
int UsbPairing::Run() {
  std::vector<std::string> list;
  if (const int listed = port_.ListUsbPrinters(list); listed != 1) {
    return Fail(OPOS_E_NOHARDWARE, LogText("no USB printer listed (answer %d)", listed));
  }
  for (;;) {
    const int assigned = Assign(list);
    if (assigned != OPOS_SUCCESS || Km66d()) return assigned;
    std::string serialNumber;
    const int identified = Identify(serialNumber);
    if (identified != OPOS_SUCCESS) return identified;
    if (serialNumber.empty()) return OPOS_SUCCESS;  // the printer carries its settings
    // Downloaded: the printer has come back under its serial number.
    s_.printerSerialNo = serialNumber;
    if (!StoreUsbPortAssignment(s_)) return Fail(OPOS_E_FAILURE, "device record not stored");
    // "USB00000002" gives 2, so the port is opened, drained and done. "USBAB123456" gives 0 and
    // leads to the second round, where the port can be chosen anew.
    if (InstanceNumber(PortInstanceText(s_.port)) != 0) {
      HANDLE handle = port_.OpenUsbDevice(s_.port);
      if (handle == nullptr) return Fail(OPOS_E_FAILURE, s_.port + " not opened after the download");
      Drain(handle);
      CloseHandle(handle);
      return OPOS_SUCCESS;
    }
    if (retry_) return Fail(OPOS_E_FAILURE, "no numbered port after the second download");
    retry_ = true;
    // The list must be read again: the printer may now appear under another instance text, and
    // Assign may have erased the paired device's entry from the old list.
    if (port_.ListUsbPrinters(list) != 1) {
      StoreUsbPortAssignment(s_);
      return OPOS_E_NOHARDWARE;
    }
  }
}

// Chooses the USB printer of this device: its per-user Port, else the Port of the device
// entry, else the one printer of the model that the paired device does not use.
int UsbPairing::Assign(std::vector<std::string>& list) {
  bool found = Contains(list, PortInstanceText(s_.port));
  if (!found) {
    const std::string machinePort = MachinePort(s_.deviceKeyPath);
    const std::string instance = PortInstanceText(machinePort);
    if (!instance.empty() && Contains(list, instance)) {
      found = true;
      s_.port = UsbPortName(instance);
      // Recording the instance text as the serial number lets Identify accept a printer that
      // answers with the same text, without a reset or download.
      s_.printerSerialNo = instance;
      if (!StoreUsbPortAssignment(s_)) return OPOS_E_FAILURE;
      const std::string pairedUserPath = PairedKeyPath(s_.userKeyPath);
      // When the paired device's per-user port is listed too, its user record is rewritten from
      // its own machine entry. The outcome of that store is not looked at, so it cannot stop the
      // opening of this device.
      if (Contains(list, PortInstanceText(UserPort(pairedUserPath)))) {
        const std::string pairedPort = MachinePort(PairedKeyPath(s_.deviceKeyPath));
        StoreUsbPortAssignmentFor(s_, pairedUserPath, pairedPort, PortInstanceText(pairedPort));
      }
    }
  }
  // A KM66DUSB device succeeds here even when its port is not listed; `s_.port` then stays as it
  // was.
  if (found || Km66d()) return OPOS_SUCCESS;
  const std::string pairedInstance = PortInstanceText(UserPort(PairedKeyPath(s_.userKeyPath)));
  const auto paired = std::find(list.begin(), list.end(), pairedInstance);
  // Listed "A1" and "B2" with the paired device on "B2" leave "A1", which is then the only choice.
  // With two left the choice would be arbitrary, so that fails.
  if (!pairedInstance.empty() && paired != list.end()) list.erase(paired);
  if (list.size() == 1) {
    s_.port = UsbPortName(list.front());
    // "AB123456" has no leading number and is recorded as the serial number. "00000002" is only a
    // port number, so the recorded serial number stays and Identify compares the printer's answer
    // with that.
    if (ParseDecimal(list.front()) == 0) s_.printerSerialNo = list.front();
    return StoreUsbPortAssignment(s_) ? OPOS_SUCCESS : OPOS_E_FAILURE;
  }
  // In the first round nothing has been changed when this point is reached; in the second the
  // record holds the values of the first download.
  if (retry_) Restore();
  return Fail(OPOS_E_FAILURE, LogText("no printer to assign: %d listed beside the paired device's",
                                      static_cast<int>(list.size())));
}

// Reads the serial number (resetting a silent printer once); when it is not the recorded
// one, resets the printer and downloads the settings. `serialNumber` stays empty when the
// printer needed nothing.
int UsbPairing::Identify(std::string& serialNumber) {
  HANDLE handle = port_.OpenUsbDevice(s_.port);
  if (handle == nullptr) return Fail(OPOS_E_NOHARDWARE, s_.port + " not opened");
  // Captures `handle` by reference, so it closes whichever handle is open at the moment of
  // failure. That is why the handle is set to null after each CloseHandle: it would otherwise be
  // closed twice.
  const auto fail = [this, &handle](const std::string& why) {
    if (handle != nullptr) CloseHandle(handle);
    return Fail(OPOS_E_FAILURE, why);
  };
  SerialNumberOutcome serial;
  for (int resets = 0;;) {
    if (!WriteFrame(handle, kReadVariRequest, kUsbWriteWaitMs)) return fail("serial number request not written");
    serial = ReadSerialNumber(handle, kUsbReadWaitMs, true);
    if (serial.kind == SerialNumberOutcome::Kind::kRead) break;
    // Only a read that timed out earns a reset. The first time-out makes `resets` 1 and goes on to
    // the reset; the second makes it 2 and ends the attempt.
    if (serial.kind == SerialNumberOutcome::Kind::kFailed || ++resets == 2) return fail(serial.why);
    if (!WriteFrame(handle, kResetFrame, kUsbWriteWaitMs)) return fail("reset not written");
    CloseHandle(handle);
    handle = nullptr;
    const std::string instance = PortInstanceText(s_.port);
    // The printer must be seen to leave first, as its entry from before the restart would
    // otherwise pass for its return.
    if (!WaitLeaveAndReturn(instance, instance, false)) return fail("after the reset: " + serial.why);
    handle = port_.OpenUsbDevice(s_.port);
    if (handle == nullptr) return fail(s_.port + " not opened after the reset");
  }
  if (serial.number == s_.printerSerialNo) {
    Drain(handle);
    CloseHandle(handle);
    return OPOS_SUCCESS;
  }
  const int downloaded = ResetAndDownload(handle, serial.number);
  // ResetAndDownload takes the handle by reference and may have closed or replaced it; what is
  // left open after a failure is closed here.
  if (handle != nullptr) CloseHandle(handle);
  if (downloaded == OPOS_SUCCESS) serialNumber = serial.number;
  return downloaded;
}

// Tries RESET3 first and falls back to RESET only when RESET3 could not be written, with a new
// on-line check before each. After RESET3 the handle stays open for the answer, whereas after
// RESET the device is closed, awaited and opened again. On failure an open handle is left to
// Identify.
int UsbPairing::ResetAndDownload(HANDLE& handle, const std::string& serialNumber) {
  bool reset3 = true;
  for (;;) {
    if (!port_.IsOnLine(handle)) {
      port_.Failed("printer not on line (DLE EOT 1)");
      return Restore();
    }
    if (reset3 ? WriteFrame(handle, kReset3Frame, kUsbWriteWaitMs) : WriteFrame(handle, kResetFrame, kUsbWriteWaitMs)) break;
    if (!reset3) return Fail(OPOS_E_FAILURE, "neither RESET3 nor RESET written");
    reset3 = false;
  }
  const std::string instance = PortInstanceText(s_.port);
  if (reset3) {
    if (!ReadUntilReset3Answer(handle)) return Fail(OPOS_E_FAILURE, "no RESET3 answer");
  } else {
    CloseHandle(handle);
    handle = nullptr;
    if (!WaitLeaveAndReturn(instance, instance, false)) return Fail(OPOS_E_FAILURE, "after RESET");
    handle = port_.OpenUsbDevice(s_.port);
    if (handle == nullptr) return Fail(OPOS_E_FAILURE, s_.port + " not opened after RESET");
  }
  if (!port_.SendSettings(handle)) return Fail(OPOS_E_FAILURE, "settings not downloaded");
  CloseHandle(handle);
  handle = nullptr;
  // With the leave phase skipped, a printer already listed under `serialNumber` counts as back at
  // the first look.
  const bool skipLeave = deviceName_.find("RZ240USB") != std::string::npos;
  if (!WaitLeaveAndReturn(instance, serialNumber, skipLeave)) return Fail(OPOS_E_FAILURE, "after the download");
  return OPOS_SUCCESS;
}

// Each pass takes up to 500 ms of sleep plus 1000 ms of reading, so three passes can last about
// 4.5 seconds. A read that times out ends the wait at once instead of using the next pass.
bool UsbPairing::ReadUntilReset3Answer(HANDLE handle) {
  // One match across the reads: the answer may come split over two of them.
  AnswerMatch answer = Reset3AnswerMatch();
  for (int pass = 0; pass < port_.Reset3AnswerReads(); ++pass) {
    Sleep(500);
    std::vector<std::uint8_t> buffer(kReadChunk);
    const ports::IoOutcome read = ports::ReadOverlapped(handle, buffer.data(), kReadChunk, kUsbReadWaitMs);
    if (!read.Done()) return false;
    for (DWORD i = 0; i < read.bytes && !answer.Complete(); ++i) answer.Feed(buffer[i]);
    if (answer.Complete()) return true;
  }
  return false;
}

// No printer could be used: the record gets its kept values back.
int UsbPairing::Restore() {
  s_.port = keptPort_;
  s_.printerSerialNo = keptSerial_;
  StoreUsbPortAssignment(s_);
  return OPOS_E_FAILURE;
}

// Throws away what the printer still sends, so that later reads do not take it for their answer.
// Outcomes are ignored; on a silent printer the five reads can take about five seconds.
void UsbPairing::Drain(HANDLE handle) {
  for (int pass = 0; pass < 5; ++pass) {
    Sleep(1);
    std::vector<std::uint8_t> buffer(kReadChunk);
    ports::ReadOverlapped(handle, buffer.data(), kReadChunk, kUsbReadWaitMs);
  }
}

// A listing that fails or finds no printer counts as "not listed". The leave phase relies on this
// when the only printer restarts and the answer turns from 1 to 2.
bool UsbPairing::Listed(const std::string& instance) {
  std::vector<std::string> list;
  return port_.ListUsbPrinters(list) == 1 && Contains(list, instance);
}

// Phase one: until `leaving` is no longer listed; phase two: until `returning` is listed.
// Each phase within the reset time-out.
bool UsbPairing::WaitLeaveAndReturn(const std::string& leaving, const std::string& returning, bool skipLeave) {
  // The phases run one after the other, each with its own clock: a time-out of 10000 allows about
  // 20 seconds in all.
  return (skipLeave || WaitListed(leaving, false)) && WaitListed(returning, true);
}

// Polls the list until `instance` is listed (or no longer is); a failure names the longest
// look, which a restart shorter than it can fall between.
bool UsbPairing::WaitListed(const std::string& instance, bool listed) {
  const ULONGLONG start = GetTickCount64();
  ULONGLONG longestLook = 0;
  for (int looks = 1;; ++looks) {
    const ULONGLONG lookStart = GetTickCount64();
    const bool done = Listed(instance) == listed;
    longestLook = std::max(longestLook, GetTickCount64() - lookStart);
    if (done) return true;
    // Checked after the look, so a printer found by a look that itself outlasted the time-out
    // still counts.
    if (GetTickCount64() - start > resetTimeoutMs_) {
      port_.Failed(LogText("%s still %s after %llu ms, %d looks at the USB list, the longest %llu ms",
                           instance.c_str(), listed ? "not listed" : "listed", GetTickCount64() - start, looks,
                           longestLook));
      return false;
    }
    Sleep(1);
  }
}

}  // namespace

// Reads until the reader has a complete number or gives up; the reader is kept across reads
// because an answer may arrive in pieces. On USB a time-out is reported as its own kind, which
// Identify needs to tell a silent printer from a failed read.
SerialNumberOutcome ReadSerialNumber(HANDLE port, DWORD readWaitMs, bool usb) {
  SerialNumberReader reader;
  const ULONGLONG start = GetTickCount64();
  std::size_t received = 0;
  for (int reads = 1;; ++reads) {
    Sleep(1);
    std::vector<std::uint8_t> buffer(kReadChunk);
    const ports::IoOutcome read = ports::ReadOverlapped(port, buffer.data(), kReadChunk, readWaitMs);
    const auto why = [&](const char* what) {
      return LogText("serial number not read: %s after %d reads, %u bytes in %llu ms (error %lu)", what, reads,
                     static_cast<unsigned>(received), GetTickCount64() - start, read.error);
    };
    if (read.kind == ports::IoOutcome::Kind::kTimedOut && usb) return {SerialNumberOutcome::Kind::kTimedOut, {}, why("read timed out")};
    if (read.kind == ports::IoOutcome::Kind::kFailed) return {SerialNumberOutcome::Kind::kFailed, {}, why("read failed")};
    // A time-out on a port other than USB is passed on as a read of 0 bytes, and the reader
    // decides whether to go on.
    const DWORD got = read.kind == ports::IoOutcome::Kind::kDone ? read.bytes : 0;
    received += got;
    switch (reader.AddRead(buffer.data(), got)) {
      case SerialNumberReader::Outcome::kComplete:
        return {SerialNumberOutcome::Kind::kRead, reader.SerialNumber(), {}};
      case SerialNumberReader::Outcome::kFailed:
        return {SerialNumberOutcome::Kind::kFailed, {}, why("no complete answer")};
      case SerialNumberReader::Outcome::kNeedMore:
        break;
    }
  }
}

bool AskOnLine(HANDLE port, const RealtimeStatusQuery& query, std::string* why) {
  static constexpr std::uint8_t kRequest[] = {0x10, 0x04, 0x01};
  const ULONGLONG start = GetTickCount64();
  std::string reads;
  const auto fail = [&](const char* what) {
    if (why != nullptr) *why = LogText("%s after %llu ms; reads:%s", what, GetTickCount64() - start, reads.c_str());
    return false;
  };
  for (int attempt = 0; attempt < query.attempts; ++attempt) {
    Sleep(1);
    if (query.setParallelMode) query.setParallelMode(0);
    if (!WriteFrame(port, kRequest, query.writeWaitMs)) return fail("request not written");
    if (query.setParallelMode) query.setParallelMode(2);
    std::uint8_t answer[8] = {};
    const ports::IoOutcome read = ports::ReadOverlapped(port, answer, sizeof answer, query.readWaitMs);
    // Collects one entry per attempt for the log: an answer byte 1A followed by a read with error
    // 5 gives " 1A -5".
    reads += read.Done() ? " " : LogText(" -%lu", read.error);
    for (DWORD i = 0; read.Done() && i < read.bytes; ++i) reads += LogText("%02X", answer[i]);
    if (read.kind == ports::IoOutcome::Kind::kFailed) return fail("read failed");
    if (read.kind == ports::IoOutcome::Kind::kTimedOut && query.usb) return fail("read timed out");
    // The mask 0x93 checks the fixed bits of the status byte, and 0x08 is its off-line bit. 0x12
    // and 0x16 pass; 0x1A has the right fixed bits but is off line, so the next attempt follows.
    if (read.Done() && read.bytes >= 1 && (answer[0] & 0x93) == 0x12 && (answer[0] & 0x08) == 0) return true;
  }
  return fail("no on-line answer");
}

int ListUsbPrinterInstances(ports::PortSeam& seam, std::string_view vendorProduct,
                            std::vector<std::string>& instanceTexts) {
  // Cleared before the listing, so that answer 3 does not leave the caller with texts from an
  // earlier call.
  instanceTexts.clear();
  const auto paths = seam.UsbPrinterDevicePaths();
  if (!paths) return 3;
  instanceTexts = UsbInstanceTexts(*paths, vendorProduct);
  return instanceTexts.empty() ? 2 : 1;
}

HANDLE OpenUsbPrinterDevice(ports::PortSeam& seam, std::string_view vendorProduct, const std::string& portName) {
  const auto paths = seam.UsbPrinterDevicePaths();
  if (!paths) return nullptr;
  const auto path = FindUsbPath(*paths, vendorProduct, portName);
  if (!path) return nullptr;
  const HANDLE handle = ports::OpenUsbPrinter(seam, *path);
  // CreateFile-style failure is turned into null, the one value UsbPairing tests for before it
  // uses or closes a handle.
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

int PairUsbPrinter(CPrinterSettings& settings, const std::string& deviceName, UsbPairingPort& port) {
  return UsbPairing(settings, deviceName, port).Run();
}

}  // namespace rz::opos
