#pragma once
// The command line of rzsim.
#include <optional>
#include <string>
#include <vector>

#include "printer_state.h"

namespace rzsim {

struct ProgramOptions {
  Interface interface = Interface::Serial;
  std::optional<std::string> link;        // symbolic link to the pseudo-terminal
  std::optional<int> tcpPort;             // the printer on 127.0.0.1 (0: any free port)
  int controlPort = 0;                    // the control channel on 127.0.0.1 (0: any free port)
  std::optional<std::string> readyFile;
  std::optional<std::string> recordFolder;
  std::string serialNumber = "AB123456";
  std::string firmware = "010203";
  std::optional<std::string> mac;         // the network interface's address
  std::optional<bool> autoStatus;         // overrides the memory switch
  int restartMs = 500;
  std::optional<std::string> logFile;     // standard output and error go here
  std::optional<int> lifetimeSeconds;     // ends itself (with the record) after this long
};

// Parses the arguments after the program name; false with `error` set on a mistake.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options, std::string& error);
const char* ProgramUsage();

}  // namespace rzsim
