/*
 * Small status operations shared by the monitor's threads: they set queue bits, send commands to
 * the printer, write the status block and check for suspend. Queue updates go through
 * SetQueueBits, which picks the open handle or the stored printer name.
 */
#include "status_io.h"

#include "below_port.h"
#include "job_block.h"
#include "monitor_state.h"
#include "printer_commands.h"
#include "status_codes.h"

namespace rz::zenqlm {
namespace {

constexpr DWORD kStatusWriteTotalMs = 2000;

}  // namespace

void SetQueueBits(PortContext& port, DWORD bits, HANDLE printer) {
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  if (printer) {
    spooler.SetQueueStatus(printer, bits);
  } else {
    spooler.SetQueueStatus(port.printerName, bits);
  }
}

void SetQueueStatusFor(PortContext& port, int code, HANDLE printer) { SetQueueBits(port, QueueBitsFor(code), printer); }

bool SendStatusCommand(PortContext& port, std::span<const std::uint8_t> command) {
  DWORD written = 0;
  const BOOL ok = WritePieceToPort(port, command.data(), static_cast<DWORD>(command.size()), &written,
                                   kStatusWriteTotalMs);
  // A partly written command counts as a failure, even when the port monitor reports success.
  return ok && written == command.size();
}

std::span<const std::uint8_t> ResetCommandFor(PortKind kind) {
  if (kind == PortKind::kCom || kind == PortKind::kLpt) return kResetCommand;
  return kResetForSettingsCommand;
}

void WriteBlockStatus(PortContext& port, int code) {
  // The texts are prepared before the update, so the callback only fills in fields.
  const std::string printer = BlockText(port.printerName);
  const std::string portName = port.portNameAnsi;
  UpdateBlockFor(port, [&](monitor::StatusBlock& block) {
    monitor::SetField(block.printerName, printer);
    monitor::SetField(block.portName, portName);
    block.status = code;
  });
}

bool SystemSuspending() {
  HKEY key = nullptr;
  // KEY_WOW64_64KEY selects the 64-bit registry view, so 32-bit and 64-bit builds read the same
  // key.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QRN\\tolvar", 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD value = 0, size = sizeof value, type = 0;
  const LSTATUS result = RegQueryValueExW(key, L"SysStatus", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A missing value, another type or data larger than a DWORD all mean not suspending. Only bit 0
  // counts: 3 gives true, 2 gives false.
  return result == ERROR_SUCCESS && type == REG_DWORD && (value & 1) != 0;
}

bool SuspendEventSet(const PortContext& port) {
  // A time-out of 0 polls without blocking; a port with no suspend event gives false.
  return port.suspendEvent && WaitForSingleObject(port.suspendEvent.Get(), 0) == WAIT_OBJECT_0;
}

}  // namespace rz::zenqlm
