/*
 * Sets up a Wine print queue on a given port, runs a RAW job through it and removes the queue
 * again. Create comes first, then StartJob and EndJob; the job's handle stays open until the
 * destructor. A named mutex taken in Create is held for the object's whole life.
 */
#include "test_printer.h"

#include <winspool.h>

#include "standin_printer_driver.h"

namespace rz::standins {
namespace {

constexpr wchar_t kDriverName[] = L"RZ240 Render Engine Stand-in";

// Widens char by char without a code page, so only ASCII text keeps its meaning.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

TestPrinter::~TestPrinter() {
  // Declared first so that it is destroyed last, also on the early return: the next process gets
  // its turn only after the queue is deleted.
  struct Unlock {
    HANDLE lock;
    ~Unlock() {
      if (lock) {
        ReleaseMutex(lock);
        CloseHandle(lock);
      }
    }
  } unlock{queueLock_};
  if (handle_) {
    if (jobId_) EndDocPrinter(handle_);
    ClosePrinter(handle_);
  }
  if (!created_) return;
  HANDLE printer = nullptr;
  // Deleting a queue needs administer access, which StartJob's handle does not ask for.
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(const_cast<LPWSTR>(name_.c_str()), &printer, &access)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

bool TestPrinter::Create(const std::wstring& name, const std::string& unixPort) {
  if (!queueLock_) {
    queueLock_ = CreateMutexW(nullptr, FALSE, L"RZ240RenderEngineStandInQueue");
    // A mutex abandoned by a process that died counts as acquired. It belongs to the waiting
    // thread, so that thread must also destroy the object.
    if (queueLock_ && WaitForSingleObject(queueLock_, 60000) == WAIT_TIMEOUT) {
      CloseHandle(queueLock_);
      queueLock_ = nullptr;
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
  if (!InstallStandinPrinterDriver(kDriverName)) return false;
  name_ = name;
  std::wstring port = Wide(unixPort);
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name_.c_str());
  info.pPortName = port.data();
  info.pDriverName = const_cast<LPWSTR>(kDriverName);
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return false;
  ClosePrinter(printer);
  created_ = true;
  return true;
}

HANDLE TestPrinter::StartJob(const std::wstring& document) {
  if (!OpenPrinterW(const_cast<LPWSTR>(name_.c_str()), &handle_, nullptr)) return nullptr;
  DOC_INFO_1W doc{const_cast<LPWSTR>(document.c_str()), nullptr, const_cast<LPWSTR>(L"RAW")};
  jobId_ = StartDocPrinterW(handle_, 1, reinterpret_cast<BYTE*>(&doc));
  return jobId_ ? handle_ : nullptr;
}

bool TestPrinter::EndJob() {
  if (!handle_ || !jobId_) return false;
  // Cleared first, so the destructor does not end the document again when this call fails.
  jobId_ = 0;
  return EndDocPrinter(handle_) != FALSE;
}

}  // namespace rz::standins
