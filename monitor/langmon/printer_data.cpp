/*
 * Answers the spooler's requests for printer data by asking the printer itself. A nonzero control
 * id goes to the port monitor, while zero is matched by value name to a query. Exchange then
 * starts a job on the lower port, AskPrinter writes the command, AwaitAnswer reads the reply and
 * Deliver copies it out. While a job is started or queued the printer is not asked, and the caller
 * gets four zero bytes.
 */
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "below_port.h"
#include "entries.h"
#include "monitor_state.h"
#include "port_drain.h"
#include "printer_commands.h"
#include "receive_parser.h"

namespace rz::zenqlm {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kPassThroughOnlyControl = 7;
constexpr DWORD kDrainReadSize = 2048;
constexpr DWORD kDrainPauseMs = 10;
constexpr int kSettingsReadyReads = 10;
constexpr DWORD kSettingsReadyPauseMs = 200;
constexpr int kAnswerReads = 10;
constexpr DWORD kAnswerPauseMs = 100;

enum class Query { kPaperInformation, kReadFix, kSendData, kUnknown };

Query QueryOf(const wchar_t* valueName) {
  // A null name is treated as empty and ends as kUnknown, which GetPrinterDataFromPort rejects.
  // The match is exact, with letter case.
  const std::wstring_view name = valueName ? valueName : L"";
  if (name == L"PaperInformation") return Query::kPaperInformation;
  if (name == L"READFIX") return Query::kReadFix;
  if (name == L"SendData") return Query::kSendData;
  return Query::kUnknown;
}

// The answer when the printer cannot be asked or does not answer.
Bytes NoAnswer() { return Bytes(4, 0); }

bool Write(PortContext& c, std::span<const std::uint8_t> data, DWORD& written) {
  // Cleared first, so a call that fails without setting the count leaves 0.
  written = 0;
  return c.below.pfnWritePort(c.belowPort, const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size()),
                              &written) != FALSE;
}

// Up to `reads` reads `pauseMs` apart; the first read that `fits` is the answer.
template <typename Fits>
std::optional<Bytes> AwaitRead(PortContext& c, int reads, DWORD pauseMs, Fits fits) {
  Bytes buffer(kDrainReadSize);
  for (int i = 0; i < reads; ++i) {
    // Pauses lie between reads only: 10 reads with 100 ms pauses sleep at most 900 ms, plus the
    // time of the reads themselves.
    if (i > 0) Sleep(pauseMs);
    DWORD got = 0;
    // A failed or empty read uses up one try but does not end the wait.
    if (!ReadFromPort(c, buffer.data(), kDrainReadSize, &got) || got == 0) continue;
    const std::span<const std::uint8_t> data(buffer.data(), got);
    // Each read is judged alone; nothing is carried over to the next.
    if (fits(data)) return Bytes(data.begin(), data.end());
  }
  return std::nullopt;
}

// Asks the printer; the caller holds the port lock and the port monitor's job is started.
Bytes AskPrinter(PortContext& c, Query query, std::span<const std::uint8_t> input) {
  DWORD written = 0;
  // SendData reads nothing back. Its answer is the BOOL of the write, so success gives the bytes
  // 01 00 00 00, and as it is not empty, Exchange returns it without waiting.
  if (query == Query::kSendData) {
    const BOOL result = Write(c, input, written);
    Bytes answer(sizeof result);
    std::memcpy(answer.data(), &result, sizeof result);
    return answer;
  }
  // Earlier input is thrown away, so it cannot be taken for the answer to the command that
  // follows.
  DrainInput(c, kDrainReadSize, kDrainPauseMs, [](std::span<const std::uint8_t>) {});
  if (query == Query::kPaperInformation) {
    Write(c, kResetForSettingsCommand, written);
    // The layout query goes out only after the reset was answered with the settings-ready bytes.
    if (!AwaitRead(c, kSettingsReadyReads, kSettingsReadyPauseMs, HoldsSettingsReady)) return NoAnswer();
    Write(c, kPaperLayoutQuery, written);
  } else {
    Write(c, kReadFixCommand, written);
  }
  // Empty means that the command was written and its answer is still to be read; Exchange relies
  // on this.
  return {};
}

std::optional<Bytes> AwaitAnswer(PortContext& c, Query query) {
  if (query == Query::kPaperInformation) return AwaitRead(c, kAnswerReads, kAnswerPauseMs, IsPaperInformationAnswer);
  return AwaitRead(c, kAnswerReads, kAnswerPauseMs, IsReadFixAnswer);
}

Bytes Exchange(MonitorPort& port, Query query, std::span<const std::uint8_t> input) {
  PortContext& c = port.context;
  // QueuedJobs also gives 0 when the printer cannot be opened, so that case does not stop the
  // exchange.
  if ((port.flags & kJobStartedFlag) || Monitor::Instance().SpoolerCalls().QueuedJobs(c.printerName) > 0) {
    return NoAnswer();
  }
  win32::Lock portLock(c.portLock);
  if (!c.belowPort) return NoAnswer();
  // pfnStartDocPort takes a non-const string, so it gets a copy of the name.
  std::wstring printer = c.printerName;
  if (!c.below.pfnStartDocPort(c.belowPort, printer.data(), 1, 0, nullptr)) return NoAnswer();
  Bytes answer = AskPrinter(c, query, input);
  const bool asked = answer.empty();
  // The lower job ends before the answer is read, but the port lock is held until return, so no
  // ReadPort call can take the bytes.
  c.below.pfnEndDocPort(c.belowPort);
  if (!asked) return answer;
  return AwaitAnswer(c, query).value_or(NoAnswer());
}

// Copies the answer when the caller's buffer holds it; the needed size is returned either way.
BOOL Deliver(const Bytes& answer, LPWSTR out, DWORD outSize, LPDWORD returned) {
  const DWORD size = static_cast<DWORD>(answer.size());
  if (returned) *returned = size;
  if (!out || outSize < size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // The whole buffer is cleared, so a 4-byte answer in a 16-byte buffer is followed by 12 zero
  // bytes.
  std::memset(out, 0, outSize);
  std::memcpy(out, answer.data(), size);
  return TRUE;
}

// Clears the port's busy mark for the watcher on every way out.
class DataQueryMark {
 public:
  explicit DataQueryMark(MonitorPort& port) : port_(port) { port_.flags |= kDataQueryFlag; }
  ~DataQueryMark() { port_.flags &= ~kDataQueryFlag; }
  DataQueryMark(const DataQueryMark&) = delete;
  DataQueryMark& operator=(const DataQueryMark&) = delete;

 private:
  MonitorPort& port_;
};

}  // namespace

BOOL WINAPI GetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName, LPWSTR in, DWORD inSize,
                                   LPWSTR out, DWORD outSize, LPDWORD returned) {
  PortRef port = Monitor::Instance().Find(handle);
  if (!port) return Fail(ERROR_INVALID_PARAMETER);
  PortContext& c = port->context;
  if (controlId != 0) {
    if (!c.below.pfnGetPrinterDataFromPort) return Fail(ERROR_INVALID_PARAMETER);
    // This id succeeds without a call, but only when the port monitor has the entry.
    if (controlId == kPassThroughOnlyControl) return TRUE;
    win32::Lock portLock(c.portLock);
    return c.below.pfnGetPrinterDataFromPort(c.belowPort, controlId, valueName, in, inSize, out, outSize, returned);
  }
  // Declared after the port reference and so destroyed before it, while the port is still alive.
  DataQueryMark mark(*port);
  const Query query = QueryOf(valueName);
  if (query == Query::kUnknown) return Fail(ERROR_INVALID_PARAMETER);
  const auto* input = reinterpret_cast<const std::uint8_t*>(in);
  // A null input gives an empty span whatever inSize says.
  const std::span<const std::uint8_t> bytes(input, input ? inSize : 0);
  return Deliver(Exchange(*port, query, bytes), out, outSize, returned);
}

}  // namespace rz::zenqlm
