// The start check's wake-up job as Wine's spooler takes it: the document the program hands over
// and the job Wine's queue holds for it. The check runs in this process, because Wine keeps a
// process's jobs in that process.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "message_box_answers.h"
#include "shared_status_block.h"
#include "start_check.h"
#include "test_lock.h"
#include "test_printer.h"

namespace rz::zenqstm::testing {
namespace {

// What StartDocPrinterW was given, and the job Wine's queue then held.
struct SeenStart {
  DWORD level = 0, jobId = 0;
  bool outputFileNull = false;
  std::wstring document, datatype;
  bool queued = false;
  std::wstring queuedDocument, queuedPrinter;  // Wine's job keeps no data type
};
// Global because the replaced import is a plain function with no context argument. The hook fills
// it during RunStartCheck, and the test reads it afterwards.
SeenStart seen;

using StartDocFn = DWORD(WINAPI*)(HANDLE, DWORD, LPBYTE);
// The address the import held before the hook; the hook calls through it and the test finally puts
// it back.
StartDocFn realStartDoc = nullptr;

// The spooler structures may hold null strings, and building a std::wstring from null is
// undefined, so null becomes empty.
std::wstring Copy(const wchar_t* text) { return text ? text : L""; }

// Notes the arguments, passes the call on unchanged, then asks the queue about the new job at once
// through the same printer handle. The caller gets the real job id, so the code under test behaves
// as it would without the hook.
DWORD WINAPI RecordingStartDoc(HANDLE printer, DWORD level, LPBYTE info) {
  seen.level = level;
  // The level decides which structure `info` points to, so the fields are read only for level 1.
  if (level == 1 && info) {
    const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(info);
    seen.document = Copy(doc->pDocName);
    seen.outputFileNull = doc->pOutputFile == nullptr;
    seen.datatype = Copy(doc->pDatatype);
  }
  seen.jobId = realStartDoc(printer, level, info);
  BYTE buffer[4096];
  DWORD needed = 0;
  // Job id 0 means that the start failed and there is nothing to look up. If GetJobW fails, for
  // instance because the job needs more than 4096 bytes, `queued` stays false.
  if (seen.jobId && GetJobW(printer, seen.jobId, 1, buffer, sizeof buffer, &needed)) {
    const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer);
    seen.queued = true;
    // The strings of JOB_INFO_1W lie inside `buffer`, so they must be copied before this function
    // returns.
    seen.queuedDocument = Copy(job->pDocument);
    seen.queuedPrinter = Copy(job->pPrinterName);
  }
  return seen.jobId;
}

// Puts `replacement` into this program's import of `dll`!`function`; returns the import it had.
void* ReplaceImport(const char* dll, const char* function, void* replacement) {
  // A null module name gives the executable itself. Only calls made through its own import table
  // are redirected; other loaded modules keep their own imports.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // The offsets in the headers are relative to the image base, and a descriptor with a zero Name
  // ends the array.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // The loader overwrites the FirstThunk slots with function addresses, while the
    // OriginalFirstThunk entries still lead to the names. Both arrays are walked in step, so entry
    // n of one names slot n of the other.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) != 0) continue;
      DWORD old = 0;
      // The import slots may lie in read-only memory once the program is loaded, so the page is
      // made writable for the swap and its old protection is put back.
      VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
      return previous;
    }
  }
  return nullptr;
}

// A port file for COM7: in Wine's spooler settings, so that the job has somewhere to go.
class ScratchPort {
 public:
  ScratchPort() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id gives each running test process an output file of its own.
    path_ = std::wstring(temp) + L"rz-wakeup-" + std::to_wstring(GetCurrentProcessId()) + L".bin";
    // The size is in bytes and includes the terminating null: a path of 40 characters is stored as
    // 82 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"COM7:", REG_SZ, path_.c_str(),
                    static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t)));
  }
  ~ScratchPort() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"COM7:");
    DeleteFileW(path_.c_str());
  }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Wine\\Printing\\Spooler";
  std::wstring path_;
};

TEST(WakeUpJob, IsARawJobNamedForTheLanguageMonitor) {
  monitor::testing_support::StatusBlockTestLock lock;
  harness::MessageBoxAnswers boxes;
  // Declared before the printer, so the printer is destroyed first and its port setting outlives
  // it.
  ScratchPort port;
  TestPrinter printer{L"RZ240 wake-up test " + std::to_wstring(GetCurrentProcessId()), L"COM7:",
                      PRINTER_ATTRIBUTE_ENABLE_BIDI};
  ASSERT_TRUE(printer.Ok()) << GetLastError();
  // The `device` entry names the default printer as "name,driver,port", which makes the test
  // printer the default one.
  WriteProfileStringW(L"windows", L"device", (printer.Name() + L",winspool,COM7:").c_str());
  auto block = monitor::SharedStatusBlock::OpenOrCreate();
  ASSERT_TRUE(block);

  realStartDoc = reinterpret_cast<StartDocFn>(
      ReplaceImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&RecordingStartDoc)));
  ASSERT_NE(realStartDoc, nullptr);
  const StartCheckOutcome outcome = RunStartCheck(nullptr, *block);
  // Restored before the first expectation, so an ASSERT that leaves the test early cannot leave
  // the hook in place.
  ReplaceImport("winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(realStartDoc));

  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(outcome.wakeUpPrinted);
  EXPECT_TRUE(boxes.Lines().empty());
  monitor::StatusBlock b{};
  ASSERT_TRUE(block->Read(b));
  EXPECT_EQ(b.status, 100);

  EXPECT_EQ(seen.level, 1u);
  EXPECT_EQ(seen.document, L"ZENQLMWindow-Dummy");
  EXPECT_TRUE(seen.outputFileNull);
  EXPECT_EQ(seen.datatype, L"RAW");
  ASSERT_NE(seen.jobId, 0u);
  ASSERT_TRUE(seen.queued) << "Wine's queue holds the job";
  EXPECT_EQ(seen.queuedDocument, L"ZENQLMWindow-Dummy");
  EXPECT_EQ(seen.queuedPrinter, printer.Name());
}

}  // namespace
}  // namespace rz::zenqstm::testing
