// Data for the printer as a RAW job through the selected Windows printer's queue.
#include <windows.h>
#include <winspool.h>

#include "port_layer.h"

namespace rz::utility {
namespace {

constexpr int kEmptyJobKind = 23;

// The time in milliseconds that a job may stay in the queue. The listed kinds get a fixed minute;
// others get ten bits per byte at the port's rate plus 12 seconds, but at least a minute. For
// 115200 bytes at 9600 that is 120 + 12 seconds, so 132000.
uint32_t JobBudget(int kind, size_t length, const WindowsPrinterRecord& printer, const SerialSettings& serial) {
  switch (kind) {
    case 1: case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 14: return 60000;
    default: break;
  }
  const uint64_t rate = printer.portClass == kClassCom ? kBaudTable[serial.baudIndex % kBaudTable.size()].rate : 150000;
  const uint64_t budget = (length * 10 / rate + 12) * 1000;
  return budget < 60000 ? 60000 : static_cast<uint32_t>(std::min<uint64_t>(budget, UINT32_MAX));
}

// A job that is gone, printed or deleted has left the queue.
bool JobLeftQueue(HANDLE printer, DWORD jobId) {
  // Asks for the size only; no size means that the queue no longer knows the job.
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed == 0) return true;
  std::vector<BYTE> buffer(needed);
  if (!GetJobW(printer, jobId, 1, buffer.data(), needed, &needed)) return true;
  const DWORD status = reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status;
  return (status & (JOB_STATUS_PRINTED | JOB_STATUS_DELETED | JOB_STATUS_COMPLETE)) != 0;
}

}  // namespace

int PortLayer::SendRawJob(int kind, const Bytes& data) {
  const WindowsPrinterRecord* record = selection_.SelectedWindowsPrinter();
  HANDLE printer = nullptr;
  if (!record || !OpenPrinterW(const_cast<wchar_t*>(record->printerName.c_str()), &printer, nullptr)) return kPortNotOpen;
  DOC_INFO_1W doc{const_cast<wchar_t*>(L"Printer Setting Data"), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
  // This kind sends no data: it only shows whether the queue accepts a document.
  if (kind == kEmptyJobKind) {
    if (jobId) EndDocPrinter(printer);
    ClosePrinter(printer);
    return jobId ? 0 : -21;
  }
  if (!jobId) {
    ClosePrinter(printer);
    return -21;
  }
  DWORD written = 0;
  if (!WritePrinter(printer, const_cast<uint8_t*>(data.data()), static_cast<DWORD>(data.size()), &written)) {
    EndDocPrinter(printer);
    ClosePrinter(printer);
    return kWriteFailed;
  }
  if (!EndDocPrinter(printer)) {
    ClosePrinter(printer);
    return -22;
  }
  int result = kWriteFailed;
  // Looks every 100 ms, so a minute gives 600 looks; running out of them leaves kWriteFailed.
  for (uint32_t budget = JobBudget(kind, data.size(), *record, serial_); budget >= 100; budget -= 100) {
    if (JobLeftQueue(printer, jobId)) {
      result = 0;
      break;
    }
    pacer_.WaitPumping(100);
  }
  // The printer may still be working after the job has left the queue, and kinds 6 and 7 get the
  // longest pauses.
  if (result == 0) pacer_.Pause(kind == 6 ? 3000 : kind == 7 ? 5000 : 100);
  ClosePrinter(printer);
  // A short write is reported only here, after the wait.
  return result == 0 && written < data.size() ? -22 : result;
}

}  // namespace rz::utility
