/*
 * Plays a printer on a test clock, without hardware or real waiting. Commands from the port and
 * LAN writes meet in Take, which queues timed answers or begins a restart. Every status query
 * derives from Ready, so serial, parallel, USB, ICMP and opening agree about when the printer is
 * away. Port reads move the clock forward; LAN reads leave that to the caller's pauses. The script
 * chooses the delays and which write or restart goes wrong.
 */
#include "played_printer.h"

#include <algorithm>
#include <limits>

#include "setup_printer_link.h"

namespace rz::setup::testing {
namespace {

// The end of a restart from which the printer does not come back.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kLeaveMs = 5;     // from the command to the restart
constexpr std::uint64_t kSerialReadMs = 100;  // the serial port's read time-out
constexpr long kLanPort = 3;

// The LAN library's functions are plain pointers without a context argument, so they reach the
// printer through this. Only one PlayedPrinter can be in use at a time: the constructor sets it
// and the destructor clears it.
PlayedPrinter* played = nullptr;

bool EndsWithOut(const std::vector<std::uint8_t>& bytes) {
  static const std::vector<std::uint8_t> out = {0x02, 'O', 'U', 'T'};
  // The size test comes first, as stepping back from the end of a shorter vector would leave its
  // range.
  return bytes.size() >= out.size() && std::equal(out.begin(), out.end(), bytes.end() - out.size());
}

long WINAPI Started(HINSTANCE) { return 1; }
long WINAPI CleanedUp() { return 0; }
long WINAPI Opened(const char*) { return played->IcmpEcho("", 0) ? kLanPort : -1; }
long WINAPI Closed(long) { return 0; }
long WINAPI Written(long, const BYTE* data, long count, long* sent) {
  const bool taken = played->LanWrite(data, count);
  *sent = taken ? count : 0;
  return taken ? 1 : 0;
}
// Returns 1 even when no byte is due; only the count tells the caller that nothing came.
long WINAPI ReceivedByte(long, BYTE* buffer, long, long* count) {
  *count = played->LanReceive(buffer) ? 1 : 0;
  return 1;
}
long WINAPI Cancelled(const char*) { return 1; }
long WINAPI UsesIcmp(long) { return 1; }
long WINAPI Pinged(const char* address) { return played->IcmpEcho(address, 0) ? 1 : 0; }
long WINAPI NoError(long) { return 0; }

}  // namespace

PlayedPrinter::PlayedPrinter(TestClock& clock, Script script) : clock_(clock), script_(std::move(script)) {
  played = this;
  lan_.KwStartup = Started;
  lan_.KwCleanup = CleanedUp;
  lan_.KwOpenPort = Opened;
  lan_.KwClosePort = Closed;
  lan_.KwWritePort = Written;
  lan_.KwRecvPort = ReceivedByte;
  lan_.KwSendCancel = Cancelled;
  lan_.KwSetUseICMP = UsesIcmp;
  lan_.KwSendICMP = Pinged;
  lan_.KwGetError = NoError;
}

PlayedPrinter::~PlayedPrinter() { played = nullptr; }

bool PlayedPrinter::Ready() const {
  // The start counts as away and the end as back. A command at 1000 ms with a restart of 3000 ms
  // makes the printer away from 1005 and ready at 4005.
  return std::none_of(restarts_.begin(), restarts_.end(),
                      [&](const Restart& r) { return clock_.now >= r.start && clock_.now < r.end; });
}

void PlayedPrinter::Answer(std::uint64_t afterMs, const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t due = clock_.now + afterMs;
  // Keeps answers_ sorted by due time. Bytes due at the same moment go behind those already
  // queued, and stepping past each inserted byte keeps the answer's own order.
  auto at = std::find_if(answers_.begin(), answers_.end(), [&](const Pending& p) { return p.due > due; });
  for (std::uint8_t byte : bytes) at = answers_.insert(at, {due, byte}) + 1;
}

void PlayedPrinter::BeginRestart() {
  const int restart = ++triggers_;
  // Restarts count from 1. The silent one is counted but the printer stays ready; the dead one
  // leaves and sends no notice.
  if (restart == script_.silentRestart) return;
  const std::uint64_t start = clock_.now + kLeaveMs;
  const std::uint64_t end = restart == script_.deadRestart ? kNever : start + script_.restartMs;
  restarts_.push_back({start, end});
  // Back again: the power-on notice and an automatic status block.
  if (end != kNever) Answer(end - clock_.now, {';', '1', 0, 0x14, 0, 0, 0x0F});
}

bool PlayedPrinter::Take(const std::vector<std::uint8_t>& bytes) {
  // Counts refused, stalled and lost writes too, so the script's write numbers are positions among
  // all writes, starting at 1.
  ++writes_;
  if (writes_ == script_.refusedWrite || writes_ == script_.stalledWrite) return false;
  // The sender sees success, but received_ does not get the bytes and no answer follows.
  if (!Ready()) return true;  // lost on the way
  received_.insert(received_.end(), bytes.begin(), bytes.end());
  if (bytes == kSerialNumberRequest) {
    std::vector<std::uint8_t> answer = {'7', 'a'};
    answer.insert(answer.end(), script_.serialNumber.begin(), script_.serialNumber.end());
    answer.push_back('\r');
    Answer(script_.answerMs, answer);
  } else if (bytes == kResetFrameWithAnswer) {
    // Without a scripted delay the frame stays unanswered. This frame does not begin a restart,
    // unlike the plain one.
    if (script_.resetAnswerMs) Answer(*script_.resetAnswerMs, {';', '3', 0});
  } else if (bytes == kResetFrame || EndsWithOut(bytes)) {
    BeginRestart();
  }
  return true;
}

std::optional<std::vector<std::string>> PlayedPrinter::UsbPrinterDevicePaths() {
  // An empty list, not nullopt: the printer is absent, while the listing itself worked.
  if (!Ready()) return std::vector<std::string>{};
  return std::vector<std::string>{kPlayedUsbPath};
}

bool PlayedPrinter::ModemStatus(HANDLE, const std::string&, DWORD* status) {
  *status = Ready() ? MS_DSR_ON | MS_CTS_ON : 0;
  return true;
}

bool PlayedPrinter::ParallelStatus(HANDLE, const std::string&, BYTE* status, DWORD) {
  *status = Ready() ? 0x80 : 0x18;
  return true;
}

bool PlayedPrinter::IcmpEcho(const std::string&, DWORD) { return Ready(); }

HANDLE PlayedPrinter::Open(const std::string&) {
  if (!Ready()) return INVALID_HANDLE_VALUE;
  // A real event handle, because the link passes what it opened to CloseHandle. Write and Read
  // ignore it.
  return CreateEventA(nullptr, TRUE, FALSE, nullptr);  // the caller closes it
}

ports::IoOutcome PlayedPrinter::Write(HANDLE, const void* data, DWORD length, DWORD timeoutMs) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Taken before Take raises the counter, so it is the number Take compares with the script.
  const int index = writes_ + 1;
  if (!Take(std::vector<std::uint8_t>(bytes, bytes + length))) {
    // A stalled write without a time limit is reported as failed, since no time-out could end it.
    if (index != script_.stalledWrite || timeoutMs == INFINITE) return {ports::IoOutcome::Kind::kFailed, 0, 0};
    clock_.now += timeoutMs;
    return {ports::IoOutcome::Kind::kTimedOut, 0, WAIT_TIMEOUT};
  }
  return {ports::IoOutcome::Kind::kDone, length, 0};
}

ports::IoOutcome PlayedPrinter::Read(HANDLE, void* buffer, DWORD capacity, DWORD timeoutMs) {
  const DWORD waitMs = timeoutMs == INFINITE ? kSerialReadMs : timeoutMs;
  // Jumps to the next answer if it falls within the wait: at 1000 ms with a 1000 ms time-out, a
  // byte due at 1200 sets the clock to 1200. Bytes due later stay queued.
  if (!answers_.empty() && answers_.front().due > clock_.now && answers_.front().due <= clock_.now + waitMs) {
    clock_.now = answers_.front().due;
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  DWORD count = 0;
  while (count < capacity && !answers_.empty() && answers_.front().due <= clock_.now) {
    bytes[count++] = answers_.front().byte;
    answers_.pop_front();
  }
  if (count > 0) return {ports::IoOutcome::Kind::kDone, count, 0};
  clock_.now += waitMs;
  // INFINITE stands for a port whose own time-outs end the read, so silence is a completed read of
  // 0 bytes; with a given limit it is a time-out.
  if (timeoutMs == INFINITE) return {ports::IoOutcome::Kind::kDone, 0, 0};
  return {ports::IoOutcome::Kind::kTimedOut, 0, WAIT_TIMEOUT};
}

const kwlink::KwFunctions* PlayedPrinter::LanLibrary() { return &lan_; }

bool PlayedPrinter::LanWrite(const std::uint8_t* data, long count) {
  return Take(std::vector<std::uint8_t>(data, data + count));
}

bool PlayedPrinter::LanReceive(std::uint8_t* byte) {
  // Does not advance the clock, so a caller polling for a later byte has to pause between calls.
  if (answers_.empty() || answers_.front().due > clock_.now) return false;
  *byte = answers_.front().byte;
  answers_.pop_front();
  return true;
}

}  // namespace rz::setup::testing
