/*
 * Simulates the printer as seen from its links: bytes go through one parser per link into a shared
 * queue, and Work carries out the queued commands while the printer is able to. Real-time commands
 * skip the queue. Commands that answer, change settings or manage NV graphics are handled here,
 * and the rest go to the print engine. Replies leave through answers_ and then output_, from which
 * TakeOutput collects them. Time moves only through Advance, which ends restarts and gives the
 * slow mode its allowance; NextEvent tells when the next call is worthwhile.
 */
#include "printer.h"

#include <algorithm>

#include "graphics_commands.h"

namespace rzsim {
namespace {

const Bytes kPowerOnNotice = {0x3B, 0x31, 0x00};
const Bytes kReadyForSettings = {0x3B, 0x33, 0x00};
const Bytes kBuffersCleared = {0x37, 0x25, 0x00};
constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;
constexpr std::uint8_t kClearBuffers[] = {0x10, 0x14, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08};
constexpr double kSlowChunk = 64;  // the slow printer works off this many bytes per step

Bytes Framed(std::initializer_list<std::uint8_t> head, std::string_view text, std::uint8_t end) {
  Bytes bytes(head);
  Append(bytes, text);
  bytes.push_back(end);
  return bytes;
}

}  // namespace

Printer::Printer(PrinterConfig config, TimePoint now) : config_(std::move(config)), now_(now), lastAdvance_(now) {
  engine_.Restart();
  FinishRestart();  // switched on: the notice and the first status go out (to whoever listens)
  // This must follow FinishRestart, which sets readySince_ itself. The earliest possible time
  // makes the printer count as ready from the very beginning.
  readySince_ = TimePoint::min();
}

// ---- link side ----

void Printer::Receive(int link, ByteView bytes) {
  if (bytes.empty()) return;
  // Bytes are recorded before the readiness check, so the record also shows those that are lost.
  record_.AddReceived(bytes);
  if (!Ready()) {
    record_.AddNote(std::to_string(bytes.size()) + " bytes lost: printer " + (powered_ ? "restarting" : "off"));
    return;
  }
  auto parser = parsers_.find(link);
  // Each link has its own parser, so a command split over several calls is not mixed with bytes
  // from another link.
  if (parser == parsers_.end()) {
    parser = parsers_.try_emplace(link, [this](Command&& c) { OnCommand(std::move(c)); }).first;
  }
  // Carrying out a command can start a restart, which clears parsers_ and would destroy the parser
  // that is still running.
  feeding_ = true;  // commands are only queued while the parser runs; Work() follows
  parser->second.Feed(bytes, link);
  feeding_ = false;
  Work();
}

std::size_t Printer::Room() const {
  if (!Ready()) return config_.inputBuffer;  // nothing is kept: the bytes are lost
  // The queue can grow past the buffer size because Receive takes whatever it is given. The
  // comparison keeps the unsigned subtraction from wrapping.
  return queuedBytes_ >= config_.inputBuffer ? 0 : config_.inputBuffer - queuedBytes_;
}

void Printer::Advance(TimePoint now) {
  const auto elapsed = std::chrono::duration<double, std::milli>(now - lastAdvance_).count();
  lastAdvance_ = now_ = std::max(now_, now);
  if (input_ == Input::Slow && pace_.count() > 0 && elapsed > 0) {
    // The allowance grows in proportion to time: 50 ms at a pace of 100 ms adds 32 bytes. It is
    // capped at one chunk, so a long idle time does not allow a burst later.
    budget_ = std::min(budget_ + elapsed * kSlowChunk / static_cast<double>(pace_.count()), kSlowChunk);
  }
  // The restart ends before Work runs, so the same call can already go on with commands.
  if (restarting_ && now_ >= restartEnds_) FinishRestart();
  Work();
}

std::optional<TimePoint> Printer::NextEvent() const {
  std::optional<TimePoint> next;
  auto consider = [&](TimePoint t) { next = next ? std::min(*next, t) : t; };
  if (restarting_) consider(restartEnds_);
  TimePoint due;
  if (answers_.NextDue(due)) consider(due);
  if (input_ == Input::Slow && !queue_.empty() && Ready() && !conditions_.OffLine()) {
    // The wait lasts until one whole byte is allowed. With a budget of -9 and a pace of 640 ms, 10
    // bytes are missing, which takes 100 ms.
    const double missing = std::max(0.0, 1.0 - budget_);
    consider(lastAdvance_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(
                                missing * static_cast<double>(pace_.count()) / kSlowChunk)));
  }
  return next;
}

std::vector<Output> Printer::TakeOutput() {
  for (auto& answer : answers_.Due(now_)) {
    // Answers that fall due while the printer is not ready are discarded, not kept for later.
    if (Ready()) output_.push_back(std::move(answer));
  }
  std::vector<Output> out;
  out.swap(output_);
  return out;
}

// ---- conditions ----

void Printer::SetPower(bool on) {
  if (on == powered_) return;
  powered_ = on;
  if (on) {
    BeginRestart();  // the printer boots
  } else {
    // Without this a restart cut short by switching off would still be finished by Advance.
    restarting_ = false;
    DropWork();
    settingMode_.Abandon();
  }
}

void Printer::SetPlugged(bool plugged) {
  // Only a real change from unplugged to plugged sets the time, so repeated calls do not shorten
  // the span DsrThroughout checks.
  if (plugged && !plugged_) pluggedSince_ = now_;
  plugged_ = plugged;
  // Half-received commands are forgotten; complete ones already in the queue remain.
  if (!plugged) parsers_.clear();
}

void Printer::SetAutoStatus(bool on) {
  Settings().ChangeSwitch(127, on ? "22222212" : "22222202");
  // A command's choice would override the stored switch, so it is removed. Forgetting the last
  // status makes the current one go out even if nothing changed.
  autoStatusByCommand_.reset();
  lastAutoStatus_.reset();
  CheckAutoStatus();
}

void Printer::SetInput(Input mode, Milliseconds per64Bytes) {
  input_ = mode;
  pace_ = per64Bytes;
  budget_ = 0;
  Work();
}

bool Printer::LinkPresent() const {
  // Only a USB link disappears when the printer is off, restarting or unplugged.
  return config_.interface != Interface::Usb || (powered_ && !restarting_ && plugged_);
}

LptLines Printer::Lpt() const { return LinesWhen(Ready()); }

LptLines Printer::LptOver(Milliseconds span) const { return LinesWhen(ReadyThroughout(span)); }

LptLines Printer::LinesWhen(bool printerReady) const {
  const bool ready = printerReady && !conditions_.OffLine();
  // A full input buffer makes the printer busy although it is still ready.
  const bool busy = !ready || Room() == 0;
  return {busy, ready, conditions_.paper == PaperLevel::End, !powered_ || conditions_.OffLine(), !busy};
}

bool Printer::DsrThroughout(Milliseconds span) const {
  return plugged_ && pluggedSince_ <= now_ - span && ReadyThroughout(span);
}

std::string Printer::UsbDevicePath() const {
  return "\\\\?\\usb#vid_2b9d&pid_7a08#" + config_.serialNumber + "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

bool Printer::AutoStatusEnabled() const {
  // What GsAsb last set takes priority over the stored setting until a restart or SetAutoStatus
  // removes it.
  return autoStatusByCommand_.value_or(settingMode_.Stored().AutoStatus());
}

void Printer::ClearRecord() {
  record_.Clear();
  paper_.Clear();
  // The engine keeps its own row, so without this the next line would land far down on the cleared
  // paper.
  engine_.StartNewPaper();
}

// ---- work ----

void Printer::Changed() {
  CheckAutoStatus();
  Work();
}

void Printer::OnCommand(Command&& command) {
  record_.AddCommand(command);
  // Real-time commands run as soon as they are parsed, even when the printer is off line or its
  // input is stalled.
  if (IsRealTime(command.id)) {
    ExecuteRealTime(command);
    return;
  }
  queuedBytes_ += static_cast<std::size_t>(command.length);
  queue_.push_back(std::move(command));
}

bool Printer::CanWork() const {
  if (!Ready() || conditions_.OffLine() || input_ == Input::Stall) return false;
  return input_ != Input::Slow || budget_ > 0;
}

void Printer::Work() {
  if (feeding_) return;
  while (!queue_.empty() && CanWork()) {
    // The command is taken out of the queue and its bytes counted off before it runs, because a
    // restart inside Execute empties the queue and sets the count to zero.
    Command command = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= static_cast<std::size_t>(command.length);
    // A command is always carried out whole, so the budget may go below zero. 1000 bytes on a
    // budget of 64 leave -936, and the next command waits until that is made up.
    if (input_ == Input::Slow) budget_ -= static_cast<double>(command.length);
    Execute(command);
  }
  CheckFlowControl();
}

void Printer::CheckFlowControl() {
  if (config_.interface != Interface::Serial) return;
  const std::size_t capacity = config_.inputBuffer;
  // The two limits lie apart so that small changes do not toggle the signal. With a buffer of 4096
  // bytes, XOFF goes out at 3072 waiting bytes and XON once they are down to 1024.
  if (!xoff_ && Ready() && queuedBytes_ >= capacity - capacity / 4) {
    xoff_ = true;
    Notify({kXoff});
  } else if (xoff_ && queuedBytes_ <= capacity / 4) {
    xoff_ = false;
    Notify({kXon});
  }
}

void Printer::Execute(const Command& c) {
  switch (c.id) {
    case CommandId::ResetFrame: BeginRestart(); return;
    case CommandId::Reset3Frame:
      settingMode_.Abandon();
      // Unlike a full restart, this keeps the queue, so commands behind this one still run.
      engine_.Initialise();
      Answer(c.link, kReadyForSettings);
      return;
    case CommandId::ReadVari: Answer(c.link, Framed({0x37, 0x61}, config_.serialNumber, 0x0D)); return;
    case CommandId::ReadFix: Answer(c.link, FixedReadText()); return;
    case CommandId::GsAsb:
      autoStatusByCommand_ = c.At(2) != 0;
      // Forgetting the last status makes switching on send the current one at once.
      lastAutoStatus_.reset();
      CheckAutoStatus();
      return;
    case CommandId::GsPrinterId: PrinterId(c); return;
    case CommandId::EscPulse: Pulse(c.At(2)); return;
    case CommandId::Ack: NextKeyListBlock(c.link); return;
    case CommandId::GsExtended: ExecuteExtended(c); return;
    case CommandId::GsGraphics: ExecuteGraphics(c, c.Tail(7)); return;
    default: engine_.Execute(c); return;
  }
}

void Printer::ExecuteRealTime(const Command& c) {
  if (c.id == CommandId::DleEot) {
    if (const auto status = RealTimeStatusOf(conditions_, c.At(2))) Answer(c.link, {*status});
    return;
  }
  if (c.id != CommandId::DleDc4) return;
  if (c.At(2) == 1) {
    Pulse(c.At(3));
  } else if (c.At(2) == 8 && std::equal(c.bytes.begin(), c.bytes.end(), std::begin(kClearBuffers))) {
    // The queue and its byte count must be cleared together. DropWork cannot be used here, since
    // it would also destroy the parser this call came from.
    queue_.clear();
    queuedBytes_ = 0;
    Answer(c.link, kBuffersCleared);
  }
}

void Printer::ExecuteExtended(const Command& c) {
  switch (c.At(2)) {
    case 'E': UserSetting(c); return;
    case 'H': ProcessId(c); return;
    case 'L': ExecuteGraphics(c, c.Tail(5)); return;
    default: engine_.Execute(c); return;
  }
}

void Printer::ExecuteGraphics(const Command& c, ByteView body) {
  if (body.size() < 2) return;
  switch (static_cast<GraphicsFunction>(body[1])) {
    case GraphicsFunction::Capacity:
      Answer(c.link, Framed({0x37, 0x30}, std::to_string(nv_.Capacity()), 0x00));
      return;
    case GraphicsFunction::Remaining:
      Answer(c.link, Framed({0x37, 0x31}, std::to_string(nv_.Remaining()), 0x00));
      return;
    case GraphicsFunction::KeyList:
      // The key list goes out in blocks: the first now, and each further one when the same link
      // sends an Ack. Asking again starts the list over.
      keyListBlocks_ = KeyListBlocks(nv_.Keys());
      keyListLink_ = c.link;
      NextKeyListBlock(c.link);
      return;
    case GraphicsFunction::DeleteAll:
      if (body.size() == 5 && body[2] == 'C' && body[3] == 'L' && body[4] == 'R') nv_.Clear();
      else record_.AddNote("delete all without \"CLR\": ignored");
      return;
    case GraphicsFunction::DeleteKey:
      if (body.size() >= 4) nv_.Remove({body[2], body[3]});
      return;
    case GraphicsFunction::DefineNv: {
      // A definition whose data was not kept in full is refused before parsing.
      auto definition = c.Truncated() ? std::nullopt : ParseNvDefinition(body);
      if (!definition) record_.AddNote("NV graphics definition malformed: ignored");
      else if (!nv_.Define(definition->first, std::move(definition->second)))
        record_.AddNote("NV graphics memory full: definition ignored");
      return;
    }
    default: engine_.Execute(c); return;
  }
}

void Printer::NextKeyListBlock(int link) {
  // An Ack from another link, or one after the last block, has no effect.
  if (keyListBlocks_.empty() || link != keyListLink_) return;
  Answer(link, keyListBlocks_.front());
  keyListBlocks_.erase(keyListBlocks_.begin());
}

void Printer::UserSetting(const Command& c) {
  auto outcome = settingMode_.Handle(c);
  if (!outcome.note.empty()) record_.AddNote("GS ( E: " + outcome.note);
  // The answer goes out before the restart, which drops all answers still waiting.
  if (outcome.answer) Answer(c.link, std::move(*outcome.answer));
  if (outcome.restart) BeginRestart();
}

void Printer::ProcessId(const Command& c) {  // GS ( H 06 00 30 30 c1 c2 c3 c4
  // Seven bytes of header and function plus the four bytes of the id make 11. The answer returns
  // those four bytes unchanged.
  if (c.length != 11 || c.At(5) != 0x30) {
    record_.AddNote("GS ( H form not known: no answer");
    return;
  }
  Bytes answer = {0x37, 0x22};
  Append(answer, c.Tail(7));
  answer.push_back(0x00);
  Answer(c.link, std::move(answer));
}

void Printer::PrinterId(const Command& c) {  // GS I n: answers as "_" text NUL blocks
  switch (c.At(2)) {
    case 65: Answer(c.link, Framed({'_'}, config_.firmware, 0x00)); return;
    case 67: Answer(c.link, Framed({'_'}, "RZ240", 0x00)); return;
    case 68: Answer(c.link, Framed({'_'}, config_.serialNumber, 0x00)); return;
    default: record_.AddNote("GS I " + std::to_string(c.At(2)) + " not supported: no answer");
  }
}

void Printer::Pulse(std::uint8_t m) {
  // The pin may be given as a number or as its digit character.
  const bool drawer = m == 0 || m == 1 || m == '0' || m == '1';
  if (drawer && drawerKickOpens_) SetDrawer(true);
}

Bytes Printer::FixedReadText() const {
  const std::string& firmware = config_.firmware;
  // A configured text that already has the full wording is used as it is. A bare version such as
  // 1.05 becomes "RZ240 Firmware Version (1.05)".
  const std::string text =
      firmware.find("Firmware Version") != std::string::npos ? firmware : "RZ240 Firmware Version (" + firmware + ")";
  return Framed({0x37, 0x60}, text, 0x00);
}

// ---- answers and messages ----

void Printer::Answer(int link, Bytes bytes) {
  // Answers not yet due stay in answers_ until TakeOutput finds them due or DropWork removes them.
  answers_.Pass({link, std::move(bytes)}, now_);
  for (auto& due : answers_.Due(now_)) output_.push_back(std::move(due));  // sent: a restart cannot take it back
}

void Printer::Notify(Bytes bytes) {
  // Messages go to all links without passing through answers_, and are lost while the printer is
  // not ready.
  if (Ready()) output_.push_back({Output::kAllLinks, std::move(bytes)});
}

void Printer::CheckAutoStatus() {
  if (!Ready() || !AutoStatusEnabled()) return;
  const AutoStatus status = AutoStatusOf(conditions_);
  // A status is sent only when it differs from the last one sent. Resetting lastAutoStatus_
  // therefore forces a new message.
  if (lastAutoStatus_ == status) return;
  lastAutoStatus_ = status;
  Notify(Bytes(status.begin(), status.end()));
}

// ---- restarts ----

void Printer::BeginRestart() {
  // Waiting commands, parsers and answers go, while the stored settings and NV graphics are not
  // touched.
  DropWork();
  settingMode_.Abandon();
  engine_.Restart();
  autoStatusByCommand_.reset();
  restarting_ = true;
  restartEnds_ = now_ + config_.restartTime;
  // Without a restart time the printer is ready again before this returns, with no Advance needed.
  if (config_.restartTime.count() <= 0) FinishRestart();
}

void Printer::FinishRestart() {
  // This comes first because Notify discards messages while the printer is not ready.
  restarting_ = false;
  // If Advance jumps past the end, readiness still counts from the planned moment: with the end at
  // 500 ms and a call at 800 ms, it is 500.
  readySince_ = std::min(now_, restartEnds_);
  if (xoff_) {
    xoff_ = false;
    Notify({kXon});
  }
  if (settingMode_.Stored().PowerOnNotice() || config_.interface == Interface::Lan) Notify(kPowerOnNotice);
  lastAutoStatus_.reset();
  CheckAutoStatus();
}

void Printer::Cancel() {
  ++cancels_;
  // The note has to be written before DropWork sets the byte count to zero.
  record_.AddNote("cancel: " + std::to_string(queuedBytes_) + " waiting bytes dropped");
  DropWork();
}

// Must not run while a parser is feeding, as it destroys the parsers. What is already in output_
// counts as sent and stays.
void Printer::DropWork() {
  queue_.clear();
  queuedBytes_ = 0;
  parsers_.clear();
  keyListBlocks_.clear();
  answers_.Drop();
}

}  // namespace rzsim
