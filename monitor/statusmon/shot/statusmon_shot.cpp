// Shows ZENQSTM's window for a picture: a printer with the status monitor's driver, the status
// monitor started, and a paper-end status with a job in the block, so that the window pops up.
// Writes "ready" to the file named by its argument once the window is shown.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

#include "shared_status_block.h"
#include "standin_printer_driver.h"
#include "wait_until.h"
#include "window_search.h"

namespace {

HWND StatusWindow(DWORD pid) {
  return rz::harness::FindProcessWindow(pid, [](HWND window) { return IsWindowVisible(window) != FALSE; });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring statusMonitor = argv[1], readyFile = argv[2];
  rz::standins::InstallStandinPrinterDriver(L"RZ240 Raster");
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(L"RZ240");
  info.pPortName = const_cast<LPWSTR>(L"COM1:");
  info.pDriverName = const_cast<LPWSTR>(L"RZ240 Raster");
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  info.Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
  if (HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info))) ClosePrinter(printer);

  auto block = rz::monitor::SharedStatusBlock::OpenOrCreate();
  if (!block) return 1;
  block->Write(rz::monitor::MonitorCreationValues());

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = L"\"" + statusMonitor + L"\"";
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
  // The status monitor writes its creation values first (text "5"); the paper end comes after.
  if (!rz::harness::WaitUntil([&] {
        rz::monitor::StatusBlock b{};
        return block->Read(b) && rz::monitor::FieldText(b.refreshText) == "5";
      })) {
    return 1;
  }
  block->Update([](rz::monitor::StatusBlock& b) {
    b.status = rz::monitor::kStatusPaperEnd;
    rz::monitor::SetField(b.printerName, "RZ240");
    rz::monitor::SetField(b.portName, "COM1:");
    rz::monitor::SetField(b.userName, "clerk");
    rz::monitor::SetField(b.documentName, "Receipt 0042");
  });
  HWND window = nullptr;
  if (!rz::harness::WaitUntil([&] { return (window = StatusWindow(process.dwProcessId)) != nullptr; }, 30000)) return 1;
  Sleep(1500);  // let it paint
  if (FILE* ready = _wfopen(readyFile.c_str(), L"w")) {
    std::fputs("ready\n", ready);
    std::fclose(ready);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  return 0;
}
