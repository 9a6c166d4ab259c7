/*
 * Plays the link library against simulated printers: questions about power, port, MAC and device
 * ID go to a printer's simulator through AskPrinter, while print data runs over a real TCP socket
 * on the loopback address. Ports, searches and statuses are known to callers by numbers from one
 * shared counter, and a successful Startup must come before any of them can be opened. One lock
 * guards the tables and counters, but it is not held while a printer is asked or a socket sends or
 * receives, so a cancel or close can reach a write in progress.
 */
#include "lan_library.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "kwlink/kw_records.h"
#include "ports/port_seam.h"
#include "printer_routes.h"
#include "startup_trace.h"

namespace rz::kwlink_standin {

// One open port. The socket is closed when the last user lets go, so KwClosePort may run while
// another thread is inside a call on the same port.
struct LanPort {
  SOCKET socket = INVALID_SOCKET;
  std::string address;
  // Set by ClosePort and read by WritePort on another thread without the lock, hence volatile here
  // and the interlocked write there.
  volatile LONG closed = 0;
  volatile LONG lastError = 0;
  ~LanPort() {
    if (socket != INVALID_SOCKET) closesocket(socket);
  }
};

namespace {

constexpr int kSendBuffer = 2048;      // small: a printer that stops reading soon blocks a write
constexpr int kWaitSliceMs = 10;       // a blocked write looks for a cancel this often
// The library's own failures use Winsock codes, so GetError can return them and real socket errors
// alike.
constexpr long kErrorCancelled = WSAEINTR;
constexpr long kErrorNoPort = WSAENOTSOCK;
constexpr long kErrorClosedByPrinter = WSAECONNRESET;
constexpr DWORD kPingTimeoutMs = 1000;

std::string AddressText(const char* address) {
  if (address == nullptr) return {};
  // Reads at most one search-record field, so text that fills the field without a closing null is
  // not overrun.
  return std::string(address, strnlen(address, kwlink::kSearchFieldSize));
}

// The printer's TCP port, asked of its simulator; 0 when it has none.
int PrinterTcpPort(const std::string& address) {
  const std::optional<std::string> text = AskPrinter(address, "tcp-port");
  int port = 0;
  // Text that does not start with a number, or one too large for an int, counts as no port: "9100"
  // gives 9100, "none" gives 0.
  if (!text || std::from_chars(text->data(), text->data() + text->size(), port).ec != std::errc()) return 0;
  return port;
}

SOCKET ConnectToPrinter(int tcpPort) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&kSendBuffer), sizeof kSendBuffer);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(tcpPort));
  // The printer's address is not used for the connection; simulated printers differ only by their
  // port number on this machine.
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  u_long nonBlocking = 1;
  // The connect runs while the socket still blocks, so its result is final. Only then does the
  // socket become non-blocking, which RecvPort and WritePort rely on to see WSAEWOULDBLOCK instead
  // of hanging.
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

bool WaitWritable(SOCKET s) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(s, &writable);
  timeval slice{0, kWaitSliceMs * 1000};
  // A timeout gives 0 and counts as success: the writer must go round its loop to look for a
  // cancel, not give up. Only a select error is false.
  return select(0, nullptr, &writable, nullptr, &slice) != SOCKET_ERROR;
}

}  // namespace

LanLibrary& LanLibrary::Instance() {
  static LanLibrary library;
  return library;
}

bool LanLibrary::Started() {
  win32::Lock hold(lock_);
  return startups_ > 0;
}

long LanLibrary::NewHandle() {
  win32::Lock hold(lock_);
  return nextHandle_++;
}

long LanLibrary::Startup() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
  {
    win32::Lock hold(lock_);
    ++startups_;
  }
  TraceCall("startup");
  return 1;
}

long LanLibrary::Cleanup() {
  {
    win32::Lock hold(lock_);
    // A surplus call stops here, so WSACleanup runs only once for each counted start: after two
    // starts, the third cleanup returns 0.
    if (startups_ == 0) return 0;
    // Dropping the table closes each socket that no running call still holds, and does so before
    // WSACleanup below.
    if (--startups_ == 0) ports_.clear();
  }
  WSACleanup();
  TraceCall("cleanup");
  return 1;
}

// The caller gets a share of the port, which keeps its socket open for the whole call even if
// ClosePort removes it from the table meanwhile.
std::shared_ptr<LanPort> LanLibrary::FindPort(long port) {
  win32::Lock hold(lock_);
  const auto found = ports_.find(port);
  return found == ports_.end() ? nullptr : found->second;
}

long LanLibrary::CancelCount(const std::string& address) {
  win32::Lock hold(lock_);
  return cancels_[address];
}

long LanLibrary::OpenPort(const char* address) {
  if (!Started()) return -1;
  auto port = std::make_shared<LanPort>();
  port->address = AddressText(address);
  if (AskPrinter(port->address, "ping") != "1") return -1;  // off: no connection
  const int tcpPort = PrinterTcpPort(port->address);
  if (tcpPort == 0) return -1;
  port->socket = ConnectToPrinter(tcpPort);
  if (port->socket == INVALID_SOCKET) return -1;
  // NewHandle takes the lock itself, so it is called before the lock is taken here.
  const long handle = NewHandle();
  win32::Lock hold(lock_);
  ports_[handle] = std::move(port);
  return handle;
}

long LanLibrary::ClosePort(long port) {
  std::shared_ptr<LanPort> closing;
  {
    win32::Lock hold(lock_);
    const auto found = ports_.find(port);
    if (found == ports_.end()) return 0;
    closing = std::move(found->second);
    ports_.erase(found);
  }
  InterlockedExchange(&closing->closed, 1);
  // Ends traffic at once for a thread still using the port, while the socket handle itself stays
  // valid until that thread drops its share.
  shutdown(closing->socket, SD_BOTH);
  return 1;
}

long LanLibrary::RecvPort(long port, BYTE* buffer, long capacity, long* received) {
  if (received != nullptr) *received = 0;
  const std::shared_ptr<LanPort> p = Started() ? FindPort(port) : nullptr;
  if (p == nullptr || buffer == nullptr || received == nullptr || capacity <= 0) return 0;
  const int n = recv(p->socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0);
  if (n > 0) {
    *received = n;
    return 1;
  }
  // A receive of 0 bytes means an orderly close, for which Winsock sets no error, so a code is
  // chosen here.
  const int error = n == 0 ? kErrorClosedByPrinter : WSAGetLastError();
  if (error == WSAEWOULDBLOCK) return 1;  // nothing waiting
  InterlockedExchange(&p->lastError, error);
  return 0;
}

long LanLibrary::WritePort(long port, const BYTE* data, long count, long* sent) {
  if (sent != nullptr) *sent = 0;
  const std::shared_ptr<LanPort> p = Started() ? FindPort(port) : nullptr;
  if (p == nullptr || data == nullptr || sent == nullptr || count < 0) return 0;
  TraceCall(("write:" + std::to_string(count)).c_str());
  // Only cancels that arrive after this point stop the write. With a count of 3 here, a SendCancel
  // makes it 4 and the next pass ends with WSAEINTR; a cancel sent earlier has no effect.
  const long cancelsBefore = CancelCount(p->address);
  long done = 0;
  long error = 0;
  while (done < count) {
    if (p->closed != 0 || CancelCount(p->address) != cancelsBefore) {
      error = kErrorCancelled;
      break;
    }
    const int n = send(p->socket, reinterpret_cast<const char*>(data) + done, static_cast<int>(count - done), 0);
    if (n > 0) {
      done += n;
      continue;
    }
    const int failure = WSAGetLastError();
    // A full send buffer is no failure: the loop waits one slice and tries again, without a limit
    // on the total time.
    if (failure != WSAEWOULDBLOCK || !WaitWritable(p->socket)) {
      error = failure;
      break;
    }
  }
  *sent = done;
  if (error == 0) return 1;
  InterlockedExchange(&p->lastError, error);
  return 0;
}

long LanLibrary::GetError(long port) {
  const std::shared_ptr<LanPort> p = FindPort(port);
  // The last failure stays until another replaces it; a later success does not clear it. A closed
  // port is no longer found and gives WSAENOTSOCK.
  return p == nullptr ? kErrorNoPort : p->lastError;
}

long LanLibrary::SendCancel(const char* address) {
  if (!Started()) return 0;
  const std::string text = AddressText(address);
  {
    win32::Lock hold(lock_);
    // Counted by address, not by port, and before the printer is asked, so writes on all ports
    // opened with the same address text stop even when the printer does not answer.
    ++cancels_[text];
  }
  return AskPrinter(text, "cancel") ? 1 : 0;
}

// The value is only checked, not kept; SendIcmp works the same either way.
long LanLibrary::SetUseIcmp(long use) { return Started() && (use == 0 || use == 1) ? 1 : 0; }

long LanLibrary::SendIcmp(const char* address) {
  if (!Started()) return 0;
  // A simulated printer answers by its power; any other address gets the real echo.
  const std::string text = AddressText(address);
  if (RouteOf(text)) return AskPrinter(text, "ping") == "1" ? 1 : 0;
  return RoutedSeam()->IcmpEcho(text, kPingTimeoutMs) ? 1 : 0;
}

long LanLibrary::OpenSearch() {
  if (!Started()) return -1;
  const long handle = NewHandle();
  win32::Lock hold(lock_);
  searches_.insert(handle);
  return handle;
}

long LanLibrary::CloseSearch(long search) {
  win32::Lock hold(lock_);
  return searches_.erase(search) == 1 ? 1 : 0;
}

long LanLibrary::SendSearch(long search, BYTE* records, long maxRecords, long* count) {
  if (count != nullptr) *count = 0;
  {
    win32::Lock hold(lock_);
    if (startups_ == 0 || searches_.count(search) == 0) return 0;
  }
  if (records == nullptr || count == nullptr || maxRecords < 0) return 0;
  long found = 0;
  for (const std::string& address : RoutedAddresses()) {
    if (found == maxRecords) break;
    // A printer that is off takes no slot: with the second of three off, the third is written as
    // record 1 and the count is 2.
    if (AskPrinter(address, "ping") != "1") continue;
    kwlink::SearchRecord record{address, AskPrinter(address, "mac").value_or(""), {}};
    if (const auto id = AskPrinter(address, "device-id")) record.model = kwlink::DeviceIdModel(*id).value_or("");
    kwlink::WriteSearchRecord(record, records + static_cast<std::size_t>(found) * kwlink::kSearchRecordSize);
    ++found;
  }
  *count = found;
  return 1;
}

long LanLibrary::OpenStatus(const BYTE* searchRecord) {
  if (!Started() || searchRecord == nullptr) return -1;
  const std::string address = kwlink::ReadSearchRecord(searchRecord).address;
  if (AskPrinter(address, "ping") != "1") return -1;
  const long handle = NewHandle();
  win32::Lock hold(lock_);
  // Only the address is kept, so GetDeviceId asks the printer anew each time and fails if it no
  // longer answers.
  statuses_[handle] = address;
  return handle;
}

long LanLibrary::CloseStatus(long status) {
  win32::Lock hold(lock_);
  return statuses_.erase(status) == 1 ? 1 : 0;
}

long LanLibrary::GetDeviceId(long status, BYTE* buffer, long capacity, long* length) {
  if (length != nullptr) *length = 0;
  std::string address;
  {
    win32::Lock hold(lock_);
    const auto found = statuses_.find(status);
    if (startups_ == 0 || found == statuses_.end()) return 0;
    // Copied so that the lock can be released before the printer is asked; the entry may be erased
    // in the meantime.
    address = found->second;
  }
  const std::optional<std::string> id = AskPrinter(address, "device-id");
  const std::optional<std::string> block = id ? kwlink::DeviceIdBlock(*id) : std::nullopt;
  if (!block || buffer == nullptr || length == nullptr || capacity < 0 ||
      block->size() > static_cast<std::size_t>(capacity)) {
    return 0;
  }
  std::memcpy(buffer, block->data(), block->size());
  *length = static_cast<long>(block->size());
  return 1;
}

}  // namespace rz::kwlink_standin
