// The 18 exports of the KwLink32 stand-in (names in KwLink32.def), typed by the binding.
#include <type_traits>

#include "kwlink/kw_link_api.h"
#include "lan_library.h"

using rz::kwlink_standin::LanLibrary;

extern "C" {

// The instance handle is ignored. Each successful call adds one to a start count, and calls that
// need a started library fail while that count is 0.
long WINAPI KwStartup(HINSTANCE) { return LanLibrary::Instance().Startup(); }
long WINAPI KwCleanup() { return LanLibrary::Instance().Cleanup(); }
// Gives a port handle for the calls below, or -1 when no connection comes about; the other port
// calls report failure as 0 instead.
long WINAPI KwOpenPort(const char* address) { return LanLibrary::Instance().OpenPort(address); }
long WINAPI KwClosePort(long port) { return LanLibrary::Instance().ClosePort(port); }
// Not used by any caller: fails.
long WINAPI KwReadPort(long, BYTE*, long, long* received) {
  // The count is cleared even though the call fails, so a caller that reads it regardless sees no
  // bytes.
  if (received != nullptr) *received = 0;
  return 0;
}
// A return of 1 with 0 in `received` means that nothing is waiting yet. A connection ended by the
// printer returns 0, and KwGetError then tells why.
long WINAPI KwRecvPort(long port, BYTE* buffer, long capacity, long* received) {
  return LanLibrary::Instance().RecvPort(port, buffer, capacity, received);
}
// On failure `sent` still holds the bytes the socket took before the write stopped, so a partial
// write can be told from none.
long WINAPI KwWritePort(long port, const BYTE* data, long count, long* sent) {
  return LanLibrary::Instance().WritePort(port, data, count, sent);
}
long WINAPI KwOpenStatus(const BYTE* searchRecord) { return LanLibrary::Instance().OpenStatus(searchRecord); }
long WINAPI KwCloseStatus(long status) { return LanLibrary::Instance().CloseStatus(status); }
// Not used by any caller: fails.
long WINAPI KwGetStatus(long, BYTE*, long, long* received) {
  if (received != nullptr) *received = 0;
  return 0;
}
// Fails with a length of 0 when the buffer is too small; the size needed is not reported.
long WINAPI KwGetDeviceID(long status, BYTE* buffer, long capacity, long* length) {
  return LanLibrary::Instance().GetDeviceId(status, buffer, capacity, length);
}
long WINAPI KwOpenSearch() { return LanLibrary::Instance().OpenSearch(); }
long WINAPI KwCloseSearch(long search) { return LanLibrary::Instance().CloseSearch(search); }
// The tries and flags arguments (5 and 0 from every caller) change nothing here.
long WINAPI KwSendSearch(long search, BYTE* records, long maxRecords, long, long, long* count) {
  // `maxRecords` counts whole records, not bytes, so the buffer must have room for that many
  // records of the binding's fixed size.
  return LanLibrary::Instance().SendSearch(search, records, maxRecords, count);
}
long WINAPI KwGetError(long port) { return LanLibrary::Instance().GetError(port); }
long WINAPI KwSendCancel(const char* address) { return LanLibrary::Instance().SendCancel(address); }
long WINAPI KwSetUseICMP(long use) { return LanLibrary::Instance().SetUseIcmp(use); }
long WINAPI KwSendICMP(const char* address) { return LanLibrary::Instance().SendIcmp(address); }

}  // extern "C"

namespace kw = rz::kwlink;
// These checks compare each export's whole signature with the pointer type that the binding calls
// it through. A changed parameter or return type then stops the build here instead of upsetting
// the call at run time.
static_assert(std::is_same_v<decltype(&KwStartup), kw::KwStartupFn>);
static_assert(std::is_same_v<decltype(&KwCleanup), kw::KwCleanupFn>);
static_assert(std::is_same_v<decltype(&KwOpenPort), kw::KwOpenPortFn>);
static_assert(std::is_same_v<decltype(&KwClosePort), kw::KwClosePortFn>);
static_assert(std::is_same_v<decltype(&KwReadPort), kw::KwReadPortFn>);
static_assert(std::is_same_v<decltype(&KwRecvPort), kw::KwRecvPortFn>);
static_assert(std::is_same_v<decltype(&KwWritePort), kw::KwWritePortFn>);
static_assert(std::is_same_v<decltype(&KwOpenStatus), kw::KwOpenStatusFn>);
static_assert(std::is_same_v<decltype(&KwCloseStatus), kw::KwCloseStatusFn>);
static_assert(std::is_same_v<decltype(&KwGetStatus), kw::KwGetStatusFn>);
static_assert(std::is_same_v<decltype(&KwGetDeviceID), kw::KwGetDeviceIDFn>);
static_assert(std::is_same_v<decltype(&KwOpenSearch), kw::KwOpenSearchFn>);
static_assert(std::is_same_v<decltype(&KwCloseSearch), kw::KwCloseSearchFn>);
static_assert(std::is_same_v<decltype(&KwSendSearch), kw::KwSendSearchFn>);
static_assert(std::is_same_v<decltype(&KwGetError), kw::KwGetErrorFn>);
static_assert(std::is_same_v<decltype(&KwSendCancel), kw::KwSendCancelFn>);
static_assert(std::is_same_v<decltype(&KwSetUseICMP), kw::KwSetUseICMPFn>);
static_assert(std::is_same_v<decltype(&KwSendICMP), kw::KwSendICMPFn>);
