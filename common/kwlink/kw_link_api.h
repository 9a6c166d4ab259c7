#pragma once
// The LAN communication library KwLink32: its 18 entry points as the callers bind them. Every
// result is a 32-bit integer; port, search and status handles are `long` (32 bits on Windows),
// -1 meaning none.
#include <windows.h>

namespace rz::kwlink {

using KwStartupFn = long(WINAPI*)(HINSTANCE instance);
using KwCleanupFn = long(WINAPI*)();
using KwOpenPortFn = long(WINAPI*)(const char* address);
using KwClosePortFn = long(WINAPI*)(long port);
// Reads what is waiting (never waits); `received` may be 0.
using KwReadPortFn = long(WINAPI*)(long port, BYTE* buffer, long capacity, long* received);
using KwRecvPortFn = long(WINAPI*)(long port, BYTE* buffer, long capacity, long* received);
// Blocks until everything is sent, an error, or KwSendCancel for the port's address.
using KwWritePortFn = long(WINAPI*)(long port, const BYTE* data, long count, long* sent);
// `searchRecord`: one record of KwSendSearch.
using KwOpenStatusFn = long(WINAPI*)(const BYTE* searchRecord);
using KwCloseStatusFn = long(WINAPI*)(long status);
using KwGetStatusFn = long(WINAPI*)(long status, BYTE* buffer, long capacity, long* received);
// The device id: a 2-byte big-endian length, then the IEEE 1284 id text; `length` and the
// prefix both count the two length bytes.
using KwGetDeviceIDFn = long(WINAPI*)(long status, BYTE* buffer, long capacity, long* length);
using KwOpenSearchFn = long(WINAPI*)();
using KwCloseSearchFn = long(WINAPI*)(long search);
// Fills up to `maxRecords` search records (kSearchRecordSize bytes each) and their count.
using KwSendSearchFn = long(WINAPI*)(long search, BYTE* records, long maxRecords, long tries, long flags,
                                     long* count);
using KwGetErrorFn = long(WINAPI*)(long port);
using KwSendCancelFn = long(WINAPI*)(const char* address);
using KwSetUseICMPFn = long(WINAPI*)(long use);
using KwSendICMPFn = long(WINAPI*)(const char* address);

// The entry points of one loaded library.
struct KwFunctions {
  KwStartupFn KwStartup = nullptr;
  KwCleanupFn KwCleanup = nullptr;
  KwOpenPortFn KwOpenPort = nullptr;
  KwClosePortFn KwClosePort = nullptr;
  KwReadPortFn KwReadPort = nullptr;
  KwRecvPortFn KwRecvPort = nullptr;
  KwWritePortFn KwWritePort = nullptr;
  KwOpenStatusFn KwOpenStatus = nullptr;
  KwCloseStatusFn KwCloseStatus = nullptr;
  KwGetStatusFn KwGetStatus = nullptr;
  KwGetDeviceIDFn KwGetDeviceID = nullptr;
  KwOpenSearchFn KwOpenSearch = nullptr;
  KwCloseSearchFn KwCloseSearch = nullptr;
  KwSendSearchFn KwSendSearch = nullptr;
  KwGetErrorFn KwGetError = nullptr;
  KwSendCancelFn KwSendCancel = nullptr;
  KwSetUseICMPFn KwSetUseICMP = nullptr;
  KwSendICMPFn KwSendICMP = nullptr;
};

inline constexpr int kEntryPointCount = 18;
// The arguments every caller gives KwSendSearch after the record room.
inline constexpr long kSearchTries = 5;
inline constexpr long kSearchFlags = 0;

}  // namespace rz::kwlink
