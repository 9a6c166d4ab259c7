// printui.dll stand-in: PrintUIEntryW for "/if" (install a printer from an INF file), "/e"
// (printing preferences) and "/p" (printer properties) of the printer named by /n. Test
// equipment only. "/if" parses /b (printer name), /f (INF file), /r (port) and /m (model),
// installs the model's driver package as the INF file lists it and adds the printer on the port
// with that driver. Each call appends the command line of its process and its outcome to the
// file named by RZ_PRINTUI_LOG.
#include <windows.h>
#include <shellapi.h>
#include <winspool.h>

#include <map>
#include <string>

#include "printer_sheets.h"
#include "inf_driver.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

void Record(const std::wstring& line) {
  const std::wstring log = Environment(L"RZ_PRINTUI_LOG");
  if (log.empty()) return;
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, text.data(), size, nullptr, nullptr);
  text += "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// The switches and their values ("/if" and "/z" stand alone).
std::map<std::wstring, std::wstring> Switches(const wchar_t* commandLine) {
  std::map<std::wstring, std::wstring> switches;
  int count = 0;
  const std::wstring line = L"printui " + std::wstring(commandLine ? commandLine : L"");
  LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
  for (int i = 1; args != nullptr && i < count; ++i) {
    const std::wstring name = args[i];
    if (name == L"/if" || name == L"/z" || name == L"/e" || name == L"/p") {
      switches[name] = L"";
    } else if (name.size() == 2 && name[0] == L'/' && i + 1 < count) {
      switches[name] = args[++i];
    }
  }
  LocalFree(args);
  return switches;
}

// The model's driver from the INF file, then the printer on the port; the outcome line.
std::wstring AddPrinterFromInf(const std::wstring& name, const std::wstring& inf, const std::wstring& port,
                               const std::wstring& model) {
  std::wstring error;
  if (!rz::standins::InstallDriverFromInf(inf, model, error)) return L"refused: " + error;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pPortName = const_cast<LPWSTR>(port.c_str());
  info.pDriverName = const_cast<LPWSTR>(model.c_str());
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (printer == nullptr) return L"refused: AddPrinter " + std::to_wstring(GetLastError());
  ClosePrinter(printer);
  return L"added";
}

}  // namespace

extern "C" __declspec(dllexport) void CALLBACK PrintUIEntryW(HWND, HINSTANCE, LPCWSTR commandLine, int) {
  Record(GetCommandLineW());
  auto switches = Switches(commandLine);
  if ((switches.count(L"/e") || switches.count(L"/p")) && !switches[L"/n"].empty()) {
    Record(switches.count(L"/e") ? rz::standins::ShowPrinterPreferences(switches[L"/n"])
                                 : rz::standins::ShowPrinterProperties(switches[L"/n"]));
    return;
  }
  if (!switches.count(L"/if") || switches[L"/b"].empty() || switches[L"/r"].empty() || switches[L"/m"].empty()) {
    Record(L"refused: switches");
    return;
  }
  Record(AddPrinterFromInf(switches[L"/b"], switches[L"/f"], switches[L"/r"], switches[L"/m"]));
}
