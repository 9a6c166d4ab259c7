/*
 * Turns a line of text into a call on the simulated printer and a one-line answer. Execute splits
 * the line into words, finds the handler by the first word and passes it all the words, so
 * arguments start at index 1. Handlers that take arguments check them before they change the
 * printer, so a usage error leaves it as it was. Readings and settings both go to the one Printer
 * held by reference; the interpreter itself holds just the record folder and the TCP port.
 */
#include "control_interpreter.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "record_files.h"

namespace rzsim {
namespace {

using Words = std::vector<std::string>;
using Reply = ControlInterpreter::Reply;

// Extraction skips all whitespace, so runs of blanks and a trailing '\r' leave no trace, and a
// blank line gives no words.
Words Split(std::string_view line) {
  std::istringstream in{std::string(line)};
  Words words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// An empty value gives a bare OK without a trailing blank.
Reply Ok(const std::string& value = "") { return {value.empty() ? "OK" : "OK " + value}; }
Reply Err(const std::string& why) { return {"ERR " + why}; }
std::string Flag(bool on) { return on ? "1" : "0"; }

// True for a whole decimal number from 0 up that fits a long. "12x" fails as the parse stops
// before the end, "-5" by the sign test, and both still leave their number in `value`, so use it
// only after true.
bool Number(const std::string& text, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "cover open|closed" and the like: the word picks one of two settings.
Reply Either(const Words& w, const char* yes, const char* no, const std::function<void(bool)>& set) {
  // The word count is tested before w[1] is read, and `set` runs on an exact match alone, so a
  // misspelt or extra word changes nothing.
  if (w.size() == 2 && w[1] == yes) set(true);
  else if (w.size() == 2 && w[1] == no) set(false);
  else return Err(std::string("usage: ") + w[0] + " " + yes + "|" + no);
  return Ok();
}

// Any level other than Ok and NearEnd comes out as "end"; a new level needs a branch of its own.
std::string PaperName(PaperLevel level) {
  return level == PaperLevel::Ok ? "ok" : level == PaperLevel::NearEnd ? "near-end" : "end";
}

std::string InputName(Printer::Input input) {
  return input == Printer::Input::Normal ? "normal" : input == Printer::Input::Slow ? "slow" : "stall";
}

std::string AnswerModeName(AnswerGate::Mode mode) {
  return mode == AnswerGate::Mode::Normal ? "normal" : mode == AnswerGate::Mode::Hold ? "hold" : "hold-process-id";
}

std::string Status(const Printer& p) {
  const Conditions& c = p.CurrentConditions();
  std::ostringstream s;
  // Pairs of name=value with a blank between, all on one line because a reply is one line.
  // `online` is the reverse of OffLine().
  s << "power=" << (p.Powered() ? "on" : "off") << " restarting=" << Flag(p.Restarting())
    << " online=" << Flag(!c.OffLine()) << " cover=" << (c.coverOpen ? "open" : "closed")
    << " paper=" << PaperName(c.paper) << " drawer=" << (c.drawerOpen ? "open" : "closed")
    << " cutter=" << (c.cutterJam ? "jam" : "ok") << " head=" << (c.headHot ? "hot" : "ok")
    << " fatal=" << Flag(c.fatal) << " usb=" << (p.Plugged() ? "plugged" : "unplugged")
    << " dsr=" << Flag(p.Dsr()) << " asb=" << Flag(p.AutoStatusEnabled())
    << " setting-mode=" << Flag(p.InUserSettingMode()) << " answers="
    << AnswerModeName(p.Answers().CurrentMode())
    << " delay=" << p.Answers().Delay().count() << " input=" << InputName(p.InputMode())
    << " queued=" << p.Queued() << " interface=" << InterfaceName(p.Config().interface)
    << " serial=" << p.Config().serialNumber << " received=" << p.GetRecord().ReceivedCount()
    << " commands=" << p.GetRecord().CommandCount() << " cancels=" << p.Cancels();
  return s.str();
}

std::string LptStatus(const LptLines& l) {
  return "busy=" + Flag(l.busy) + " select=" + Flag(l.select) + " paper-out=" + Flag(l.paperOut) +
         " error=" + Flag(l.error) + " ack=" + Flag(l.ack);
}

// "dsr" and "lpt-status" give the lines now; with a number of milliseconds, the lines as a host
// sees them whose read took that long: a restart within that time shows.
template <typename F>
Reply LineCommand(const Words& w, F lines) {
  // Without an argument ms stays 0, so "dsr" asks for a span of 0 ms and "dsr 50" for one of 50.
  long ms = 0;
  if (w.size() > 2 || (w.size() == 2 && (!Number(w[1], ms) || ms < 0))) return Err("usage: " + w[0] + " [<ms>]");
  return Ok(lines(Milliseconds(ms)));
}

Reply AnswersCommand(Printer& p, const Words& w) {
  // Each test includes the word count, so w[2] is read when it exists and "answers hold x" ends in
  // the usage line.
  long ms = 0;
  if (w.size() == 2 && w[1] == "hold") p.Answers().Hold();
  else if (w.size() == 3 && w[1] == "hold" && w[2] == "process-id") p.Answers().HoldProcessIds();
  else if (w.size() == 2 && w[1] == "release") p.Answers().Release(p.Now());
  else if (w.size() == 2 && w[1] == "normal") p.Answers().Normal();
  else if (w.size() == 3 && w[1] == "delay" && Number(w[2], ms)) p.Answers().SetDelay(Milliseconds(ms));
  else return Err("usage: answers hold [process-id]|release|normal|delay <ms>");
  return Ok();
}

Reply InputCommand(Printer& p, const Words& w) {
  long ms = 0;
  if (w.size() == 2 && w[1] == "stall") p.SetInput(Printer::Input::Stall);
  else if (w.size() == 2 && w[1] == "normal") p.SetInput(Printer::Input::Normal);
  else if (w.size() == 3 && w[1] == "slow" && Number(w[2], ms) && ms > 0) {
    // A pace of 0 ms has been refused above; `slow` is the one mode that comes with a time.
    p.SetInput(Printer::Input::Slow, Milliseconds(ms));
  } else {
    return Err("usage: input slow <ms per 64 bytes>|stall|normal");
  }
  return Ok();
}

Reply PaperLevelCommand(Printer& p, const Words& w) {
  if (w.size() == 2 && w[1] == "ok") p.SetPaper(PaperLevel::Ok);
  else if (w.size() == 2 && w[1] == "near-end") p.SetPaper(PaperLevel::NearEnd);
  else if (w.size() == 2 && w[1] == "end") p.SetPaper(PaperLevel::End);
  else return Err("usage: paper ok|near-end|end");
  return Ok();
}

// A command that takes one number: `set` it and answer OK.
Reply WithNumber(const Words& w, const std::function<void(long)>& set) {
  // Number refuses negatives, which is what lets `nv-capacity` cast its value to std::size_t.
  long value = 0;
  if (w.size() != 2 || !Number(w[1], value)) return Err("usage: " + w[0] + " <number>");
  set(value);
  return Ok();
}

// "emit 14 00": the printer sends these bytes (two hex digits each) as a message of its own.
Reply EmitCommand(Printer& p, const Words& w) {
  if (w.size() < 2) return Err("usage: emit <hex byte>...");
  // The bytes are gathered first and sent after the loop, so one bad word means nothing is sent.
  Bytes bytes;
  for (std::size_t i = 1; i < w.size(); ++i) {
    unsigned value = 0;
    const std::string& text = w[i];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Two hex digits are at most FF, so the cast below fits a byte. "7" fails by its size, "0x"
    // because the parse stops at the x.
    if (text.size() != 2 || ec != std::errc() || end != text.data() + text.size()) return Err("not a hex byte: " + text);
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  p.Emit(std::move(bytes));
  return Ok();
}

Reply WithText(const Words& w, const std::function<void(const std::string&)>& set) {
  // Takes a single word of text: one with a blank inside splits into more words and is refused.
  if (w.size() != 2) return Err("usage: " + w[0] + " <text>");
  set(w[1]);
  return Ok();
}

// "device-id" reads the IEEE 1284 id; "device-id <text>" sets it to the rest of the line.
Reply DeviceIdCommand(Printer& p, std::string_view line, const Words& w) {
  if (w.size() == 1) return Ok(p.Config().deviceId);
  // The words have lost the blanks between them, so the text is cut from the line itself. The
  // search starts after the command name: in "device-id id 5" a search from 0 would find "id"
  // inside the name at 7, while this finds it at 10 and keeps "id 5".
  const std::size_t start = line.find(w[1], line.find(w[0]) + w[0].size());
  std::string text(line.substr(start));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  p.SetDeviceId(text);
  return Ok();
}

// "stored-value <n>": the customised value n the printer keeps; "stored-layout": its paper layout.
Reply StoredValueCommand(Printer& p, const Words& w) {
  long n = 0;
  if (w.size() != 2 || !Number(w[1], n) || n < 0) return Err("usage: stored-value <number>");
  return Ok(std::to_string(p.Settings().Value(static_cast<unsigned>(n))));
}

Reply StoredLayoutCommand(Printer& p) {
  const std::string& layout = p.Settings().PaperLayout();
  // A dash stands for no layout, so the answer can be told from a bare OK.
  return Ok(layout.empty() ? "-" : layout);
}

}  // namespace

std::string ControlInterpreter::WriteRecord(RecordParts parts) {
  // A missing folder counts as a failure with its own reason; an empty string is kept for success.
  if (!recordFolder_) return "no record folder (start with --record DIR)";
  std::string error;
  return WriteRecordFiles(printer_, *recordFolder_, error, parts) ? std::string() : error;
}

ControlInterpreter::Reply ControlInterpreter::Execute(std::string_view line) {
  const Words w = Split(line);
  // Must come before the lookup, which reads w[0].
  if (w.empty()) return Err("empty command");
  Printer& p = printer_;
  using Handler = std::function<Reply(const Words&)>;
  // Built anew on each call. The handlers capture `p` and `line` by reference, so the table must
  // not outlive the call: made static, it would keep references to locals that are gone. A handler
  // that ignores its words accepts extra ones, so "status x" answers like "status".
  const std::map<std::string, Handler> commands = {
      {"status", [&](const Words&) { return Ok(Status(p)); }},
      {"cover", [&](const Words& a) { return Either(a, "open", "closed", [&](bool on) { p.SetCover(on); }); }},
      {"paper", [&](const Words& a) { return PaperLevelCommand(p, a); }},
      {"power", [&](const Words& a) { return Either(a, "on", "off", [&](bool on) { p.SetPower(on); }); }},
      {"usb", [&](const Words& a) { return Either(a, "plugged", "unplugged", [&](bool on) { p.SetPlugged(on); }); }},
      {"drawer", [&](const Words& a) { return Either(a, "open", "closed", [&](bool on) { p.SetDrawer(on); }); }},
      {"cutter", [&](const Words& a) { return Either(a, "jam", "ok", [&](bool on) { p.SetCutterJam(on); }); }},
      {"head", [&](const Words& a) { return Either(a, "hot", "ok", [&](bool on) { p.SetHeadHot(on); }); }},
      {"online", [&](const Words& a) { return Either(a, "on", "off", [&](bool on) { p.SetOnline(on); }); }},
      {"fatal", [&](const Words& a) { return Either(a, "on", "off", [&](bool on) { p.SetFatal(on); }); }},
      {"asb", [&](const Words& a) { return Either(a, "on", "off", [&](bool on) { p.SetAutoStatus(on); }); }},
      {"drawer-kick",
       [&](const Words& a) { return Either(a, "opens", "ignored", [&](bool on) { p.SetDrawerKickOpens(on); }); }},
      {"answers", [&](const Words& a) { return AnswersCommand(p, a); }},
      {"input", [&](const Words& a) { return InputCommand(p, a); }},
      {"dsr", [&](const Words& a) { return LineCommand(a, [&](Milliseconds span) { return Flag(p.DsrThroughout(span)); }); }},
      {"lpt-status", [&](const Words& a) { return LineCommand(a, [&](Milliseconds span) { return LptStatus(p.LptOver(span)); }); }},
      {"usb-path", [&](const Words&) { return Ok(p.LinkPresent() && p.Config().interface == Interface::Usb ? p.UsbDevicePath() : "-"); }},
      {"received", [&](const Words&) { return Ok(std::to_string(p.GetRecord().ReceivedCount())); }},
      {"commands", [&](const Words&) { return Ok(std::to_string(p.GetRecord().CommandCount())); }},
      {"last-command", [&](const Words&) { return Ok(p.GetRecord().LastCommand()); }},
      {"ping", [&](const Words&) { return Ok(Flag(p.Pingable())); }},
      {"tcp-port", [&](const Words&) { return Ok(std::to_string(tcpPort_)); }},
      {"cancel", [&](const Words&) { p.Cancel(); return Ok(); }},
      {"mac", [&](const Words&) { return Ok(p.Config().mac); }},
      {"device-id", [&](const Words& a) { return DeviceIdCommand(p, line, a); }},
      {"restart", [&](const Words&) { p.Restart(); return Ok(); }},
      {"restart-time", [&](const Words& a) { return WithNumber(a, [&](long ms) { p.SetRestartTime(Milliseconds(ms)); }); }},
      {"nv-capacity", [&](const Words& a) { return WithNumber(a, [&](long n) { p.Nv().SetCapacity(static_cast<std::size_t>(n)); }); }},
      {"serial-number", [&](const Words& a) { return WithText(a, [&](const std::string& t) { p.SetSerialNumber(t); }); }},
      {"firmware", [&](const Words& a) { return WithText(a, [&](const std::string& t) { p.SetFirmware(t); }); }},
      {"emit", [&](const Words& a) { return EmitCommand(p, a); }},
      {"stored-value", [&](const Words& a) { return StoredValueCommand(p, a); }},
      {"stored-layout", [&](const Words&) { return StoredLayoutCommand(p); }},
      {"clear", [&](const Words&) { p.ClearRecord(); return Ok(); }},
      {"record",
       [&](const Words& a) {
         if (a.size() > 2 || (a.size() == 2 && a[1] != "data")) return Err("usage: record [data]");
         // "record" asks for all parts, "record data" for the data part; a returned reason turns
         // into the ERR line.
         const std::string e = WriteRecord(a.size() == 2 ? RecordParts::kData : RecordParts::kAll);
         return e.empty() ? Ok() : Err(e);
       }},
      {"quit", [&](const Words&) { WriteRecord(); return Reply{"OK", true}; }},
  };
  // The first word must match a key exactly, case included: "Status" is unknown.
  const auto it = commands.find(w[0]);
  if (it == commands.end()) return Err("unknown command " + w[0]);
  return it->second(w);
}

}  // namespace rzsim
