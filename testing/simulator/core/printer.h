#pragma once
// The RZ240 as seen from its port: takes bytes, prints them, answers, and reports its status.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "answer_gate.h"
#include "command_parser.h"
#include "nv_graphics.h"
#include "paper.h"
#include "print_engine.h"
#include "printer_state.h"
#include "record.h"
#include "status_bytes.h"
#include "user_settings.h"

namespace rzsim {

struct PrinterConfig {
  Interface interface = Interface::Serial;
  std::string serialNumber = "AB123456";
  std::string firmware = "010203";  // six digits, or the whole text of the fixed-read answer
  std::size_t inputBuffer = 4096;   // bytes the printer takes ahead of printing them
  Milliseconds restartTime{500};    // off the port while it restarts
  std::string mac = "00:00:5E:00:53:01";            // the network interface's address (LAN search)
  std::string deviceId = "MFG:RZ;MDL:RZ240;CLS:PRINTER;";  // IEEE 1284 device id
};

// The parallel port's status lines as the printer drives them.
struct LptLines {
  bool busy, select, paperOut, error, ack;
};

class Printer {
 public:
  enum class Input { Normal, Slow, Stall };

  Printer(PrinterConfig config, TimePoint now);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // ---- the link side ----
  // Bytes that arrived on a link (any number; Room() says how many the printer would take).
  void Receive(int link, ByteView bytes);
  // Bytes the input buffer still takes; 0 while the printer holds its sender off.
  std::size_t Room() const;
  // Moves the printer's clock on: restarts end, slow input is worked off, delayed answers fall due.
  void Advance(TimePoint now);
  // The next moment at which Advance has something to do.
  std::optional<TimePoint> NextEvent() const;
  // Bytes to send, in order; Output::kAllLinks for messages of the printer's own.
  std::vector<Output> TakeOutput();
  // The sender on that link went away; a command it left half-sent is forgotten.
  void LinkClosed(int link) { parsers_.erase(link); }

  // ---- conditions, as a test sets them ----
  void SetPower(bool on);
  void SetOnline(bool online) { Change([&] { conditions_.online = online; }); }
  void SetCover(bool open) { Change([&] { conditions_.coverOpen = open; }); }
  void SetPaper(PaperLevel level) { Change([&] { conditions_.paper = level; }); }
  void SetDrawer(bool open) { Change([&] { conditions_.drawerOpen = open; }); }
  void SetCutterJam(bool jam) { Change([&] { conditions_.cutterJam = jam; }); }
  void SetHeadHot(bool hot) { Change([&] { conditions_.headHot = hot; }); }
  void SetFatal(bool fatal) { Change([&] { conditions_.fatal = fatal; }); }
  void SetPlugged(bool plugged);
  void SetAutoStatus(bool on);  // the memory switch that enables automatic status
  void SetSerialNumber(std::string serial) { config_.serialNumber = std::move(serial); }
  void SetFirmware(std::string firmware) { config_.firmware = std::move(firmware); }
  void SetRestartTime(Milliseconds time) { config_.restartTime = time; }
  void SetDrawerKickOpens(bool opens) { drawerKickOpens_ = opens; }
  // Bytes of the test's choosing, sent as the printer's own message while it is ready.
  void Emit(Bytes bytes) { Notify(std::move(bytes)); }
  void SetInput(Input mode, Milliseconds per64Bytes = Milliseconds{0});
  AnswerGate& Answers() { return answers_; }
  const AnswerGate& Answers() const { return answers_; }
  // Restarts as after the reset frame.
  void Restart() { BeginRestart(); }
  // The host cancelled its sending: what waits in the input buffer and any half-received command
  // are dropped. Counted; links that carried the cancelled data are closed by the program.
  void Cancel();
  int Cancels() const { return cancels_; }
  void SetDeviceId(std::string id) { config_.deviceId = std::move(id); }

  // ---- what it shows ----
  const PrinterConfig& Config() const { return config_; }
  TimePoint Now() const { return now_; }
  const Conditions& CurrentConditions() const { return conditions_; }
  bool Powered() const { return powered_; }
  bool Restarting() const { return restarting_; }
  bool Plugged() const { return plugged_; }
  bool Dsr() const { return Ready() && plugged_; }
  // DSR was on throughout the last `span`: a host whose status read took that long is told of a
  // restart that began and ended while it waited, as it would be of a real printer's longer one.
  bool DsrThroughout(Milliseconds span) const;
  // The USB interface is listed by the host (other interfaces: the port is always there).
  bool LinkPresent() const;
  bool Pingable() const { return powered_ && plugged_ && !restarting_; }
  LptLines Lpt() const;
  // The parallel lines, showing not ready when the printer was not ready at any moment of `span`.
  LptLines LptOver(Milliseconds span) const;
  std::string UsbDevicePath() const;
  bool AutoStatusEnabled() const;
  bool InUserSettingMode() const { return settingMode_.Active(); }
  Input InputMode() const { return input_; }
  Milliseconds InputPace() const { return pace_; }
  std::size_t Queued() const { return queuedBytes_; }
  bool DrawerKickOpens() const { return drawerKickOpens_; }

  Record& GetRecord() { return record_; }
  const Record& GetRecord() const { return record_; }
  const Paper& GetPaper() const { return paper_; }
  // Forgets what was received and printed.
  void ClearRecord();
  UserSettings& Settings() { return settingMode_.Stored(); }
  NvGraphics& Nv() { return nv_; }

 private:
  bool Ready() const { return powered_ && !restarting_; }
  bool ReadyThroughout(Milliseconds span) const { return Ready() && readySince_ <= now_ - span; }
  LptLines LinesWhen(bool ready) const;
  template <typename F>
  void Change(F change) {
    change();
    Changed();
  }
  void Changed();
  void OnCommand(Command&& command);
  void Work();
  bool CanWork() const;
  void Execute(const Command& c);
  void ExecuteRealTime(const Command& c);
  void ExecuteExtended(const Command& c);
  void ExecuteGraphics(const Command& c, ByteView body);
  void UserSetting(const Command& c);
  void ProcessId(const Command& c);
  void PrinterId(const Command& c);
  void Pulse(std::uint8_t m);
  void NextKeyListBlock(int link);
  void Answer(int link, Bytes bytes);
  void Notify(Bytes bytes);
  void CheckAutoStatus();
  void CheckFlowControl();
  void BeginRestart();
  void FinishRestart();
  void DropWork();
  Bytes FixedReadText() const;

  PrinterConfig config_;
  TimePoint now_;
  TimePoint lastAdvance_;
  Conditions conditions_;
  bool powered_ = true;
  bool restarting_ = false;
  TimePoint restartEnds_{};
  TimePoint readySince_ = TimePoint::min();  // when the last restart ended
  bool plugged_ = true;
  TimePoint pluggedSince_ = TimePoint::min();
  bool drawerKickOpens_ = true;
  std::optional<bool> autoStatusByCommand_;  // GS a, until the next restart
  std::optional<AutoStatus> lastAutoStatus_;
  Input input_ = Input::Normal;
  Milliseconds pace_{0};
  double budget_ = 0;  // bytes the slow printer may work off now
  bool xoff_ = false;
  bool feeding_ = false;

  std::map<int, CommandParser> parsers_;
  std::deque<Command> queue_;
  std::size_t queuedBytes_ = 0;
  std::vector<Bytes> keyListBlocks_;  // key list blocks still to come, each after an ACK
  int keyListLink_ = 0;
  int cancels_ = 0;

  AnswerGate answers_;
  std::vector<Output> output_;
  UserSettingMode settingMode_;
  NvGraphics nv_;
  Paper paper_;
  PrintEngine engine_{paper_, nv_};
  Record record_;
};

}  // namespace rzsim
