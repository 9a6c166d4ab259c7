#include "monitor_rig.h"

#include "shared_status_block.h"

#include <cstdio>

namespace rz::zenqlm::testing {

// Setup stops at the first failure and keeps its text; the object exists even then, so a test must
// check Problem() before using it.
MonitorRig::MonitorRig() : printer_(L"RZ240 LM test " + std::to_wstring(GetCurrentProcessId())) {
  if (!Queue().CreatePrinter(printer_)) {
    problem_ = "cannot create the Wine printer (error " + std::to_string(GetLastError()) + ")";
  } else if (!spooler_.Load(ZENQLM_PATH)) {
    problem_ = spooler_.Error();
  }
}

MonitorRig::~MonitorRig() {
  // Calls the spooler directly, because Close() would erase from the vector being walked. Ports
  // are closed before Unload(), while the library is still loaded, and the files go after both.
  for (HANDLE port : open_) spooler_.ClosePort(port);
  spooler_.Unload();
  Queue().DeletePrinters();
  for (const auto& [port, file] : files_) DeleteFileW(file.c_str());
  if (!driverDirectory_.empty()) {
    DeleteFileW((driverDirectory_ + L"\\3\\ZENQOP.exe").c_str());
    RemoveDirectoryW((driverDirectory_ + L"\\3").c_str());
    RemoveDirectoryW(driverDirectory_.c_str());
  }
}

bool MonitorRig::ProvideHelper() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Set before the copy, so the destructor removes the folders even when the copy fails; the queue
  // learns of the directory only once the copy has succeeded.
  driverDirectory_ = std::wstring(temp) + L"rz-lm-drivers-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(driverDirectory_.c_str(), nullptr);
  CreateDirectoryW((driverDirectory_ + L"\\3").c_str(), nullptr);
  if (!CopyFileW(ZENQOP_PATH, (driverDirectory_ + L"\\3\\ZENQOP.exe").c_str(), FALSE)) return false;
  Queue().SetDriverDirectory(driverDirectory_);
  return true;
}

HANDLE MonitorRig::OpenFilePort(const std::wstring& portName, bool failStartDoc) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring file = std::wstring(temp) + L"rz-lm-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(files_.size()) + L".bin";
  DeleteFileW(file.c_str());
  files_[portName] = file;
  // The route must be there before the open, since the port monitor refuses a name without one.
  spooler_.PortMonitor().AddRoute(portName, {file, failStartDoc});
  HANDLE port = spooler_.OpenPort(portName, printer_);
  if (port) open_.push_back(port);
  return port;
}

HANDLE MonitorRig::OpenDevicePort(const std::wstring& portName, const std::wstring& devicePath) {
  spooler_.PortMonitor().AddRoute(portName, {devicePath, false});
  HANDLE port = spooler_.OpenPort(portName, printer_);
  if (port) open_.push_back(port);
  return port;
}

BOOL MonitorRig::Close(HANDLE port) {
  // Forgotten first, so the destructor does not close the handle a second time.
  std::erase(open_, port);
  return spooler_.ClosePort(port);
}

Bytes MonitorRig::FileContents(const std::wstring& portName) const {
  Bytes contents;
  HANDLE file = CreateFileW(files_.at(portName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return contents;
  unsigned char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) contents.insert(contents.end(), buffer, buffer + got);
  CloseHandle(file);
  return contents;
}

monitor::StatusBlock MonitorRig::Block() const {
  monitor::StatusBlock block{};
  if (auto shared = monitor::SharedStatusBlock::OpenOrCreate()) shared->Read(block);
  return block;
}

void MonitorRig::ChangeBlock(void (*change)(monitor::StatusBlock&, const std::string&), const std::string& text) {
  if (auto shared = monitor::SharedStatusBlock::OpenOrCreate()) {
    shared->Update([&](monitor::StatusBlock& block) { change(block, text); });
  }
}

Bytes WithoutStatusRequests(const Bytes& bytes) {
  Bytes kept;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // For example 41 10 04 02 42 becomes 41 42, while 10 04 05 stays. The same three bytes inside
    // job data would be dropped too.
    if (i + 2 < bytes.size() && bytes[i] == 0x10 && bytes[i + 1] == 0x04 && bytes[i + 2] >= 1 && bytes[i + 2] <= 4) {
      i += 2;
      continue;
    }
    kept.push_back(bytes[i]);
  }
  return kept;
}

Bytes ReceiptText(std::size_t size) {
  Bytes data;
  for (int line = 0; data.size() < size; ++line) {
    char text[48];
    const int n = std::snprintf(text, sizeof text, "Line %05d  item %03d  price %5d.%02d\n", line, line % 997,
                                line * 7 % 10000, line % 100);
    data.insert(data.end(), text, text + n);
  }
  data.resize(size);
  return data;
}

Bytes Pattern(std::size_t size) {
  Bytes data(size);
  // i * 7 alone repeats every 256 bytes; i / 251 shifts the cycle, so byte 0 is 0 but byte 256 is
  // 1.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
  return data;
}

std::string RunAndCapture(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // Must be closed before reading: while this process holds a write end, ReadFile keeps waiting
  // after the child has exited instead of reporting the end.
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return output;
}

}  // namespace rz::zenqlm::testing
