#pragma once
// A Wine printer queue whose port is a Unix path, for the stand-in engine's jobs. The queue is
// deleted with the object. Wine's spooler is not made for parallel queues of several test
// processes, so the queues of the stand-in take turns.
#include <windows.h>

#include <string>

namespace rz::standins {

class TestPrinter {
 public:
  TestPrinter() = default;
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;
  ~TestPrinter();

  // Creates the queue; false with GetLastError set when Wine refuses.
  bool Create(const std::wstring& name, const std::string& unixPort);
  // Opens the queue and starts a RAW job; the handle for the plug-in, or null.
  HANDLE StartJob(const std::wstring& document);
  // Ends the job: Wine then sends the spooled bytes to the port. False when it fails.
  bool EndJob();
  DWORD JobId() const { return jobId_; }

 private:
  std::wstring name_;
  HANDLE handle_ = nullptr;
  DWORD jobId_ = 0;
  bool created_ = false;
  HANDLE queueLock_ = nullptr;  // one stand-in queue at a time across processes
};

}  // namespace rz::standins
