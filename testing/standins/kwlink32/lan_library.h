#pragma once
// The KwLink32 stand-in's state in one process: Winsock, the open ports (TCP connections to
// the printer simulators), the write cancels per address, and the search and status handles.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <map>
#include <memory>
#include <set>
#include <string>

#include "win32/critical_section.h"

namespace rz::kwlink_standin {

struct LanPort;

class LanLibrary {
 public:
  static LanLibrary& Instance();

  long Startup();
  long Cleanup();
  long OpenPort(const char* address);
  long ClosePort(long port);
  long RecvPort(long port, BYTE* buffer, long capacity, long* received);
  long WritePort(long port, const BYTE* data, long count, long* sent);
  long GetError(long port);
  long SendCancel(const char* address);
  long SetUseIcmp(long use);
  long SendIcmp(const char* address);
  long OpenSearch();
  long CloseSearch(long search);
  long SendSearch(long search, BYTE* records, long maxRecords, long* count);
  long OpenStatus(const BYTE* searchRecord);
  long CloseStatus(long status);
  long GetDeviceId(long status, BYTE* buffer, long capacity, long* length);

 private:
  bool Started();
  std::shared_ptr<LanPort> FindPort(long port);
  long CancelCount(const std::string& address);
  long NewHandle();

  win32::CriticalSection lock_;
  int startups_ = 0;  // KwStartup calls not yet ended by KwCleanup
  long nextHandle_ = 1;
  std::map<long, std::shared_ptr<LanPort>> ports_;
  std::map<std::string, long> cancels_;  // per address: KwSendCancel calls so far
  std::set<long> searches_;
  std::map<long, std::string> statuses_;  // status handle -> printer address
};

}  // namespace rz::kwlink_standin
