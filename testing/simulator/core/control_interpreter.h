#pragma once
// The text control channel: one command line in, one reply line out ("OK", "OK <value>", "ERR <why>").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "printer.h"
#include "record_files.h"

namespace rzsim {

class ControlInterpreter {
 public:
  struct Reply {
    std::string line;
    bool quit = false;  // the program should end (the record is already written)
  };

  ControlInterpreter(Printer& printer, std::optional<std::filesystem::path> recordFolder)
      : printer_(printer), recordFolder_(std::move(recordFolder)) {}

  Reply Execute(std::string_view line);
  // The printer's TCP port as `tcp-port` reports it (0: none).
  void SetTcpPort(int port) { tcpPort_ = port; }
  // Writes the record files when a record folder was given; "" or the reason it failed.
  std::string WriteRecord(RecordParts parts = RecordParts::kAll);

 private:
  Printer& printer_;
  std::optional<std::filesystem::path> recordFolder_;
  int tcpPort_ = 0;
};

}  // namespace rzsim
