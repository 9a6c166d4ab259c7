// The device open at enable: identify the printer by its serial number, download the
// settings when it changed, keep the per-user record.
#include "opos/link/device_open.h"

#include <algorithm>
#include <vector>

#include "opos/link/decimal_text.h"
#include "ports/overlapped_io.h"
#include "opos/link/printer_settings_download.h"
#include "opos/link/serial_number_reader.h"
#include "opos/link/usb_printer_match.h"
#include "opos/link/user_record_paths.h"
#include "opos/service/result_codes.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

constexpr DWORD kReadChunk = 2048;
constexpr DWORD kUsbWriteWaitMs = 1500;
constexpr DWORD kUsbReadWaitMs = 1000;
// A serial or parallel read that outlives this is taken as an empty read.
constexpr DWORD kPortReadWaitMs = 1000;

struct Bytes {
  const std::uint8_t* data;
  DWORD size;
};
template <std::size_t N>
Bytes Frame(const std::uint8_t (&frame)[N]) {
  return Bytes{frame, static_cast<DWORD>(N)};
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string MachinePort(const std::string& keyPath) {
  return win32::ReadStringValue(HKEY_LOCAL_MACHINE, keyPath, "Port").value_or("");
}

std::string UserPort(const std::string& keyPath) {
  return win32::ReadStringValue(HKEY_CURRENT_USER, keyPath, "Port").value_or("");
}

// The serial-number exchange on one handle: the request, then reads until the number is
// complete. `readWaitMs` bounds each read; a read that outlives it is `timedOut`.
struct SerialNumberOutcome {
  enum class Kind { kRead, kFailed, kTimedOut } kind = Kind::kFailed;
  std::string number;
  std::string why;  // for the log, when not read
};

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

bool Write(HANDLE port, Bytes bytes, DWORD waitMs) { return ports::WriteOverlapped(port, bytes.data, bytes.size, waitMs).Done(); }

// --- serial and parallel ---------------------------------------------------------------

int OpenSerialOrParallel(PrinterPortContext& c) {
  CPrinterSettings& s = c.settings;
  const int opened = c.link.OpenPort(s.port, s.protocol, s.IsParallel(), s.IsSerial(), s.IsUsb(), s.id,
                                     s.resetTimeout);
  if (opened != OPOS_SUCCESS) return opened;
  const HANDLE port = c.link.PortHandle();
  // Every failure names its step in the log.
  const auto fail = [&c](const std::string& why) {
    c.link.Log().Error("OpenPrinterPort: " + why);
    c.link.ClosePort();
    return OPOS_E_FAILURE;
  };
  if (s.IsParallel()) c.link.SetParallelMode(0);
  if (!Write(port, Frame(kReadVariRequest), INFINITE)) return fail("serial number request not written");
  if (s.IsParallel()) c.link.SetParallelMode(2);
  Sleep(500);
  const SerialNumberOutcome serial = ReadSerialNumber(port, kPortReadWaitMs, false);
  if (serial.kind != SerialNumberOutcome::Kind::kRead) return fail(serial.why);
  if (serial.number == s.printerSerialNo) {
    c.link.ClosePort();
    return OPOS_SUCCESS;
  }
  std::string why;
  if (!QueryRealtimeStatus(c.link, port, s, &why)) return fail("printer not on line (DLE EOT 1): " + why);
  if (s.IsParallel()) c.link.SetParallelMode(0);
  if (!Write(port, Frame(kResetFrame), INFINITE)) return fail("reset not written");
  WaitForPrinterRestart(c.link, s);
  if (!SendPrinterSetting(c.link, s, c.deviceName, port)) return fail("settings not downloaded");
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
  const auto fail = [&c] {
    c.lan.Disconnect();
    return OPOS_E_FAILURE;
  };
  if (c.lan.SendReadVariData() != 0) return fail();
  Sleep(1000);
  SerialNumberReader reader;
  for (;;) {
    Sleep(1);
    std::vector<std::uint8_t> buffer(kReadChunk);
    DWORD got = 0;
    if (c.lan.RecvReadVariData(buffer.data(), &got, kReadChunk) != 0) return fail();
    const auto outcome = reader.AddRead(buffer.data(), got);
    if (outcome == SerialNumberReader::Outcome::kFailed) return fail();
    if (outcome == SerialNumberReader::Outcome::kComplete) break;
  }
  c.lan.RestorePrinterOnEnable();
  if (reader.SerialNumber() == s.printerSerialNo) return OPOS_SUCCESS;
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

class UsbOpen {
 public:
  explicit UsbOpen(PrinterPortContext& context)
      : c_(context),
        s_(context.settings),
        keptPort_(s_.port),
        keptSerial_(s_.printerSerialNo),
        resetTimeoutMs_(static_cast<ULONGLONG>(std::max(0, ParseDecimal(s_.resetTimeout)))) {}

  int Run();

 private:
  int Assign(std::vector<std::string>& list);
  int Identify(std::string& serialNumber);
  int ResetAndDownload(HANDLE& handle, const std::string& serialNumber);
  void Drain(HANDLE handle);
  int Restore(HANDLE handle);
  bool WaitLeaveAndReturn(const std::string& leaving, const std::string& returning, bool skipLeave);
  bool Listed(const std::string& instance);
  bool ReadUntilReset3Answer(HANDLE handle);

  PrinterPortContext& c_;
  CPrinterSettings& s_;
  const std::string keptPort_;
  const std::string keptSerial_;
  const ULONGLONG resetTimeoutMs_;
  bool retry_ = false;
};

int UsbOpen::Run() {
  std::vector<std::string> list;
  if (c_.link.ListUsbPrinters(list) != 1) return OPOS_E_NOHARDWARE;
  for (;;) {
    const int assigned = Assign(list);
    if (assigned != OPOS_SUCCESS || c_.deviceName.find("KM66DUSB") != std::string::npos) return assigned;
    std::string serialNumber;
    const int identified = Identify(serialNumber);
    if (identified != OPOS_SUCCESS) return identified;
    if (serialNumber.empty()) return OPOS_SUCCESS;  // the printer carries its settings
    // Downloaded: the printer has come back under its serial number.
    s_.printerSerialNo = serialNumber;
    if (!StoreUsbPortAssignment(s_)) return OPOS_E_FAILURE;
    if (InstanceNumber(PortInstanceText(s_.port)) != 0) {
      HANDLE handle = c_.link.OpenUsbDevice(s_.port);
      if (handle == nullptr) return OPOS_E_FAILURE;
      Drain(handle);
      CloseHandle(handle);
      return OPOS_SUCCESS;
    }
    if (retry_) return OPOS_E_FAILURE;
    retry_ = true;
    if (c_.link.ListUsbPrinters(list) != 1) {
      StoreUsbPortAssignment(s_);
      return OPOS_E_NOHARDWARE;
    }
  }
}

// Chooses the USB printer of this device: its per-user Port, else the Port of the device
// entry, else the one printer of the model that the paired device does not use.
int UsbOpen::Assign(std::vector<std::string>& list) {
  bool found = Contains(list, PortInstanceText(s_.port));
  if (!found) {
    const std::string machinePort = MachinePort(s_.deviceKeyPath);
    const std::string instance = PortInstanceText(machinePort);
    if (!instance.empty() && Contains(list, instance)) {
      found = true;
      s_.port = UsbPortName(instance);
      s_.printerSerialNo = instance;
      if (!StoreUsbPortAssignment(s_)) return OPOS_E_FAILURE;
      const std::string pairedUserPath = PairedKeyPath(s_.userKeyPath);
      if (Contains(list, PortInstanceText(UserPort(pairedUserPath)))) {
        const std::string pairedPort = MachinePort(PairedKeyPath(s_.deviceKeyPath));
        StoreUsbPortAssignmentFor(s_, pairedUserPath, pairedPort, PortInstanceText(pairedPort));
      }
    }
  }
  if (found || c_.deviceName.find("KM66DUSB") != std::string::npos) return OPOS_SUCCESS;
  const std::string pairedInstance = PortInstanceText(UserPort(PairedKeyPath(s_.userKeyPath)));
  const auto paired = std::find(list.begin(), list.end(), pairedInstance);
  if (!pairedInstance.empty() && paired != list.end()) list.erase(paired);
  if (list.size() == 1) {
    s_.port = UsbPortName(list.front());
    if (ParseDecimal(list.front()) == 0) s_.printerSerialNo = list.front();
    return StoreUsbPortAssignment(s_) ? OPOS_SUCCESS : OPOS_E_FAILURE;
  }
  if (retry_) {
    s_.port = keptPort_;
    s_.printerSerialNo = keptSerial_;
    StoreUsbPortAssignment(s_);
  }
  return OPOS_E_FAILURE;
}

// Reads the serial number (resetting a silent printer once); when it is not the recorded
// one, resets the printer and downloads the settings. `serialNumber` stays empty when the
// printer needed nothing.
int UsbOpen::Identify(std::string& serialNumber) {
  HANDLE handle = c_.link.OpenUsbDevice(s_.port);
  if (handle == nullptr) return OPOS_E_NOHARDWARE;
  const auto fail = [&handle] {
    if (handle != nullptr) CloseHandle(handle);
    return OPOS_E_FAILURE;
  };
  SerialNumberOutcome serial;
  for (int resets = 0;;) {
    if (!Write(handle, Frame(kReadVariRequest), kUsbWriteWaitMs)) return fail();
    serial = ReadSerialNumber(handle, kUsbReadWaitMs, true);
    if (serial.kind == SerialNumberOutcome::Kind::kRead) break;
    if (serial.kind == SerialNumberOutcome::Kind::kFailed || ++resets == 2) return fail();
    if (!Write(handle, Frame(kResetFrame), kUsbWriteWaitMs)) return fail();
    CloseHandle(handle);
    handle = nullptr;
    const std::string instance = PortInstanceText(s_.port);
    if (!WaitLeaveAndReturn(instance, instance, false)) return fail();
    handle = c_.link.OpenUsbDevice(s_.port);
    if (handle == nullptr) return fail();
  }
  if (serial.number == s_.printerSerialNo) {
    Drain(handle);
    CloseHandle(handle);
    return OPOS_SUCCESS;
  }
  const int downloaded = ResetAndDownload(handle, serial.number);
  if (handle != nullptr) CloseHandle(handle);
  if (downloaded == OPOS_SUCCESS) serialNumber = serial.number;
  return downloaded;
}

int UsbOpen::ResetAndDownload(HANDLE& handle, const std::string& serialNumber) {
  bool reset3 = true;
  for (;;) {
    if (!QueryRealtimeStatus(c_.link, handle, s_)) return Restore(handle);
    if (Write(handle, reset3 ? Frame(kReset3Frame) : Frame(kResetFrame), kUsbWriteWaitMs)) break;
    if (!reset3) return OPOS_E_FAILURE;
    reset3 = false;
  }
  const std::string instance = PortInstanceText(s_.port);
  if (reset3) {
    if (!ReadUntilReset3Answer(handle)) return OPOS_E_FAILURE;
  } else {
    CloseHandle(handle);
    handle = nullptr;
    if (!WaitLeaveAndReturn(instance, instance, false)) return OPOS_E_FAILURE;
    handle = c_.link.OpenUsbDevice(s_.port);
    if (handle == nullptr) return OPOS_E_FAILURE;
  }
  if (!SendPrinterSetting(c_.link, s_, c_.deviceName, handle)) return OPOS_E_FAILURE;
  CloseHandle(handle);
  handle = nullptr;
  const bool skipLeave = c_.deviceName.find("RZ240USB") != std::string::npos;
  return WaitLeaveAndReturn(instance, serialNumber, skipLeave) ? OPOS_SUCCESS : OPOS_E_FAILURE;
}

bool UsbOpen::ReadUntilReset3Answer(HANDLE handle) {
  static constexpr std::uint8_t kAnswer[] = {0x3B, 0x33, 0x00};
  for (int pass = 0; pass < 7; ++pass) {
    Sleep(500);
    std::vector<std::uint8_t> buffer(kReadChunk);
    const ports::IoOutcome read = ports::ReadOverlapped(handle, buffer.data(), kReadChunk, kUsbReadWaitMs);
    if (!read.Done()) return false;
    const auto end = buffer.begin() + read.bytes;
    if (std::search(buffer.begin(), end, std::begin(kAnswer), std::end(kAnswer)) != end) return true;
  }
  return false;
}

// The printer is not on line: the record gets its kept values back.
int UsbOpen::Restore(HANDLE handle) {
  s_.port = keptPort_;
  s_.printerSerialNo = keptSerial_;
  StoreUsbPortAssignment(s_);
  (void)handle;  // closed by the caller
  return OPOS_E_FAILURE;
}

void UsbOpen::Drain(HANDLE handle) {
  for (int pass = 0; pass < 5; ++pass) {
    Sleep(1);
    std::vector<std::uint8_t> buffer(kReadChunk);
    ports::ReadOverlapped(handle, buffer.data(), kReadChunk, kUsbReadWaitMs);
  }
}

bool UsbOpen::Listed(const std::string& instance) {
  std::vector<std::string> list;
  return c_.link.ListUsbPrinters(list) == 1 && Contains(list, instance);
}

// Phase one: until `leaving` is no longer listed; phase two: until `returning` is listed.
// Each phase within the reset time-out.
bool UsbOpen::WaitLeaveAndReturn(const std::string& leaving, const std::string& returning, bool skipLeave) {
  const auto waitFor = [this](const std::function<bool()>& done) {
    const ULONGLONG start = GetTickCount64();
    while (!done()) {
      if (GetTickCount64() - start > resetTimeoutMs_) return false;
      Sleep(1);
    }
    return true;
  };
  if (!skipLeave && !waitFor([&] { return !Listed(leaving); })) return false;
  return waitFor([&] { return Listed(returning); });
}

}  // namespace

BOOL QueryRealtimeStatus(CCommDevice& link, HANDLE port, const CPrinterSettings& settings, std::string* why) {
  static constexpr std::uint8_t kRequest[] = {0x10, 0x04, 0x01};
  const DWORD writeWait = settings.IsUsb() ? kUsbWriteWaitMs : INFINITE;
  const DWORD readWait = settings.IsUsb() ? kUsbReadWaitMs : kPortReadWaitMs;
  const ULONGLONG start = GetTickCount64();
  std::string reads;
  const auto fail = [&](const char* what) {
    if (why != nullptr) *why = LogText("%s after %llu ms; reads:%s", what, GetTickCount64() - start, reads.c_str());
    return FALSE;
  };
  for (int attempt = 0; attempt < 7; ++attempt) {
    Sleep(1);
    if (settings.IsParallel()) link.SetParallelMode(0);
    if (!Write(port, Frame(kRequest), writeWait)) return fail("request not written");
    if (settings.IsParallel()) link.SetParallelMode(2);
    std::uint8_t answer[8] = {};
    const ports::IoOutcome read = ports::ReadOverlapped(port, answer, sizeof answer, readWait);
    reads += read.Done() ? " " : LogText(" -%lu", read.error);
    for (DWORD i = 0; read.Done() && i < read.bytes; ++i) reads += LogText("%02X", answer[i]);
    if (read.kind == ports::IoOutcome::Kind::kFailed) return fail("read failed");
    if (read.kind == ports::IoOutcome::Kind::kTimedOut && settings.IsUsb()) return fail("read timed out");
    if (read.Done() && read.bytes >= 1 && (answer[0] & 0x93) == 0x12 && (answer[0] & 0x08) == 0) return TRUE;
  }
  return fail("no on-line answer");
}

int OpenPrinterPort(PrinterPortContext& context) {
  const std::string& name = context.deviceName;
  if (name.find("VI66RUZU") != std::string::npos || name.find("ZI66VIZA") != std::string::npos) return 0;
  if (name.find("VO66RUZA") != std::string::npos) {
    return context.lan.Connect(context.settings.port, ParseDecimal(context.settings.sendTimeout), 0);
  }
  if (context.settings.IsUsb()) return UsbOpen(context).Run();
  if (context.settings.IsLan()) return OpenLan(context);
  return OpenSerialOrParallel(context);
}

}  // namespace rz::opos
