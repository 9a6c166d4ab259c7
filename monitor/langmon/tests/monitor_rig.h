#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "spooler_standin.h"
#include "status_block.h"
#include "test_lock.h"
#include "wait_until.h"

namespace rz::zenqlm::testing {

using rz::harness::WaitUntil;

using Bytes = std::vector<unsigned char>;

// ZENQLM loaded into this test process by the spooler stand-in, with one Wine printer of the
// process's own and ports routed to files or devices. Holds the status-block test lock.
class MonitorRig {
 public:
  MonitorRig();
  ~MonitorRig();
  MonitorRig(const MonitorRig&) = delete;
  MonitorRig& operator=(const MonitorRig&) = delete;

  // Empty when all is ready, else what failed.
  const std::string& Problem() const { return problem_; }

  standins::SpoolerStandin& Spooler() { return spooler_; }
  standins::SpoolerQueue& Queue() { return standins::SpoolerQueue::Instance(); }
  const std::wstring& Printer() const { return printer_; }

  // Routes `portName` to a fresh file and opens it through the monitor (null on failure).
  HANDLE OpenFilePort(const std::wstring& portName, bool failStartDoc = false);
  // Routes `portName` to a device path (\\.\COMn) and opens it through the monitor.
  HANDLE OpenDevicePort(const std::wstring& portName, const std::wstring& devicePath);
  BOOL Close(HANDLE port);
  // What reached the file behind a file port.
  Bytes FileContents(const std::wstring& portName) const;

  // The block as this process reads it.
  monitor::StatusBlock Block() const;
  // GetPrinterDriverDirectory answers a folder of this rig whose "3" holds the built ZENQOP.exe.
  bool ProvideHelper();
  void ChangeBlock(void (*change)(monitor::StatusBlock&, const std::string&), const std::string& text);

 private:
  monitor::testing_support::StatusBlockTestLock lock_;
  standins::SpoolerStandin spooler_;
  std::wstring printer_;
  std::map<std::wstring, std::wstring> files_;
  std::vector<HANDLE> open_;
  std::wstring driverDirectory_;
  std::string problem_;
};

// Receipt text of exactly `size` bytes: numbered lines the printer prints as they come.
Bytes ReceiptText(std::size_t size);

// Data of `size` bytes that shows any lost, doubled or reordered piece.
Bytes Pattern(std::size_t size);

// The bytes without the real-time status requests (DLE EOT n) of the idle polls.
Bytes WithoutStatusRequests(const Bytes& bytes);

// Runs a program and returns its standard output ("" when it could not be run).
std::string RunAndCapture(const std::wstring& commandLine);

}  // namespace rz::zenqlm::testing
