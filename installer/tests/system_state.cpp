/*
 * Reads, prepares and restores the system-wide printer state that the installer changes: port
 * entries in the registry, installed printers and the system's printui.dll. PortsForTest and
 * PrintUiStandIn change the system when constructed and put it back when destroyed, so they must
 * outlive the program under test. The free functions let a test look at the outcome or delete a
 * printer.
 */
#include "system_state.h"

#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "beside_program.h"

namespace rz::qsetup::testing {
namespace {

constexpr wchar_t kPortsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports";

std::optional<std::wstring> ReadPortsValue(const wchar_t* name) {
  wchar_t value[256] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kPortsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

void WritePortsValue(const wchar_t* name, const std::wstring& value) {
  // The size is in bytes and includes the terminator, so an empty value is written as 2 bytes.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPortsKey, name, REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void DeletePortsValue(const wchar_t* name) { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPortsKey, name); }

std::wstring ExtraUsbPort(int index) { return L"USB" + std::to_wstring(100 + index); }

}  // namespace

// COM3's value is kept before a test can change it, and written back by the destructor.
PortsForTest::PortsForTest() : com3_(ReadPortsValue(L"COM3:")) {
  WritePortsValue(L"USB001", L"");
  WritePortsValue(L"USB002", L"");
}

// The count is a total, not an addition: calling it with 200 twice still gives 200 ports, USB100
// to USB299. The counter also tells the destructor which ones to delete.
void PortsForTest::AddUsbPorts(int count) {
  for (; extraUsbPorts_ < count; ++extraUsbPorts_) WritePortsValue(ExtraUsbPort(extraUsbPorts_).c_str(), L"");
}

PortsForTest::~PortsForTest() {
  for (int i = 0; i < extraUsbPorts_; ++i) DeletePortsValue(ExtraUsbPort(i).c_str());
  DeletePortsValue(L"USB001");
  DeletePortsValue(L"USB002");
  if (com3_) WritePortsValue(L"COM3:", *com3_);
}

std::optional<std::wstring> PortsLine(const wchar_t* port) {
  wchar_t value[256] = {};
  // The default is a character that no port line would hold, so a missing line gives nullopt and
  // an empty one an empty string.
  GetProfileStringW(L"Ports", port, L"\x01", value, 256);
  return std::wstring(value) == L"\x01" ? std::nullopt : std::optional<std::wstring>(value);
}

std::optional<std::wstring> PrinterPort(const wchar_t* name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr)) return std::nullopt;
  DWORD needed = 0;
  // This first call only asks for the size; the buffer must also hold the strings that the
  // structure points to.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::optional<std::wstring> port;
  if (needed > 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    port = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
  }
  ClosePrinter(printer);
  return port;
}

void DeletePrinterNamed(const wchar_t* name) {
  // Deleting needs more than the default access, so it is asked for on opening. A printer that
  // does not exist ends the function quietly.
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, &access)) return;
  DeletePrinter(printer);
  ClosePrinter(printer);
}

PrintUiStandIn::PrintUiStandIn() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  systemCopy_ = std::wstring(system) + L"\\printui.dll";
  saved_ = harness::BesideProgram(L"printui-saved.dll");
  log_ = harness::BesideProgram(L"printui-" + std::to_wstring(GetCurrentProcessId()) + L".log");
  DeleteFileW(log_.c_str());
  // A copy left by a run that died is the system's own: keep it.
  CopyFileW(systemCopy_.c_str(), saved_.c_str(), TRUE);
  // The system file is overwritten only when a saved copy exists, as the destructor could not
  // restore it otherwise.
  placed_ = GetFileAttributesW(saved_.c_str()) != INVALID_FILE_ATTRIBUTES &&
            CopyFileW(PRINTUI_STANDIN_PATH, systemCopy_.c_str(), FALSE);
  // Inherited by programs started from now on, so the object has to be made before them.
  SetEnvironmentVariableW(L"RZ_PRINTUI_LOG", log_.c_str());
}

PrintUiStandIn::~PrintUiStandIn() {
  SetEnvironmentVariableW(L"RZ_PRINTUI_LOG", nullptr);
  // Restore first, delete after: the saved file is the only copy of the original.
  CopyFileW(saved_.c_str(), systemCopy_.c_str(), FALSE);
  DeleteFileW(saved_.c_str());
  DeleteFileW(log_.c_str());
}

std::string PrintUiStandIn::Record() const {
  std::ifstream file(std::filesystem::path(log_), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace rz::qsetup::testing
