/*
 * Wraps one session with the KwLink32 library: start, open a printer's port or search the network,
 * exchange bytes, end. Start must succeed before the other calls, and OpenPrinter before a write
 * or a wait for an answer. port_ and started_ record what has to be undone, with -1 meaning no
 * open port. The wait methods all draw single bytes from Receive against one start time, so their
 * limit covers a whole answer and not each byte.
 */
#include "lan_printer_use.h"

#include <windows.h>

#include "kwlink/kw_records.h"
#include "opos/link/serial_number_reader.h"
#include "setup_printer_link.h"

namespace rz::setup {
namespace {

constexpr std::uint64_t kAnswerMs = 5000;

}  // namespace

bool LanPrinterUse::Start() {
  // With played entry points the load is skipped altogether, and Functions() returns those
  // instead.
  if (played_ == nullptr && library_.Load() != kwlink::KwLibrary::LoadResult::kLoaded) return false;
  if (Functions().KwStartup(GetModuleHandleA(nullptr)) == 0) {
    library_.Unload();
    return false;
  }
  started_ = true;
  return true;
}

void LanPrinterUse::ClosePort() {
  if (port_ != -1) Functions().KwClosePort(port_);
  port_ = -1;
}

// The port goes first, then the library's cleanup, then the library itself, since the first two
// still call into it. Clearing port_ and started_ keeps the destructor from repeating them after
// an explicit End.
void LanPrinterUse::End() {
  ClosePort();
  if (started_) Functions().KwCleanup();
  started_ = false;
  library_.Unload();
}

LanPrinterUse::OpenResult LanPrinterUse::OpenPrinter(const std::string& address) {
  if (Functions().KwSendCancel(address.c_str()) == 0) return OpenResult::kCancelFailed;
  // Overwrites port_, so a port opened earlier must be closed before this call.
  port_ = Functions().KwOpenPort(address.c_str());
  if (port_ == -1) return OpenResult::kOpenFailed;
  if (Functions().KwSetUseICMP(1) == 0) {
    ClosePort();
    return OpenResult::kIcmpFailed;
  }
  return OpenResult::kOpen;
}

LanPrinterUse::SearchResult LanPrinterUse::Search(std::vector<FoundPrinter>& found) {
  found.clear();
  const long search = Functions().KwOpenSearch();
  if (search == -1) return SearchResult::kNotOpened;
  std::vector<std::uint8_t> records(kMaxSearchRecords * kwlink::kSearchRecordSize);
  long count = 0;
  const long sent = Functions().KwSendSearch(search, records.data(), kMaxSearchRecords, kwlink::kSearchTries,
                                              kwlink::kSearchFlags, &count);
  if (sent != 0) found = ReadSearchResults(records.data(), records.size(), count);
  // Reached after a failed search too, so the search handle is released either way.
  Functions().KwCloseSearch(search);
  return sent != 0 ? SearchResult::kSearched : SearchResult::kFailed;
}

bool LanPrinterUse::Ping(const std::string& address) { return Functions().KwSendICMP(address.c_str()) != 0; }

bool LanPrinterUse::Write(const std::vector<std::uint8_t>& bytes) {
  long written = 0;
  return port_ != -1 &&
         Functions().KwWritePort(port_, bytes.data(), static_cast<long>(bytes.size()), &written) != 0;
}

std::optional<std::uint8_t> LanPrinterUse::Receive(std::uint64_t start, std::uint64_t limitMs) {
  // Elapsed time is compared with <=, so even a limit of 0 allows one attempt. The 1 ms sleep
  // keeps the polling from spinning.
  while (clock_.NowMs() - start <= limitMs) {
    BYTE byte = 0;
    long count = 0;
    Functions().KwRecvPort(port_, &byte, 1, &count);
    if (count > 0) return byte;
    clock_.SleepMs(1);
  }
  return std::nullopt;
}

std::optional<std::string> LanPrinterUse::ReceiveSerialNumber() {
  const std::uint64_t start = clock_.NowMs();
  int state = 0;
  std::string number;
  // State 0 looks for '7', state 1 for 'a', and state 2 collects up to the carriage return. The
  // bytes "7a123\r" give "123"; a return straight after "7a" gives an empty text, not none.
  while (const auto byte = Receive(start, kAnswerMs)) {
    if (state == 0) {
      if (*byte == '7') state = 1;
    } else if (state == 1) {
      state = *byte == 'a' ? 2 : 0;
      number.clear();
    } else if (*byte == '\r') {
      return number;
    } else if (*byte < 0x20 || *byte > 0x7E || number.size() >= opos::SerialNumberReader::kLongestNumber) {
      return std::nullopt;
    } else {
      number.push_back(static_cast<char>(*byte));
    }
  }
  return std::nullopt;
}

bool LanPrinterUse::WaitResetAnswer() {
  ResetAnswerScanner scanner(true);
  const std::uint64_t start = clock_.NowMs();
  while (const auto byte = Receive(start, kAnswerMs)) {
    if (scanner.Add(*byte)) return true;
  }
  return false;
}

bool LanPrinterUse::WaitStatusBlock(std::uint64_t limitMs) {
  const std::uint64_t start = clock_.NowMs();
  while (const auto byte = Receive(start, limitMs)) {
    // Bit 4 must be set and bits 7, 1 and 0 clear; the others are free. 0x14 masks to 0x10 and
    // matches, 0x12 stays 0x12 and does not.
    if ((*byte & 0x93) == 0x10) return true;
  }
  return false;
}

}  // namespace rz::setup
