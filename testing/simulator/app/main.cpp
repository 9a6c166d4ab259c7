// rzsim: plays the RZ240 receipt printer on the other end of a pseudo-terminal or a TCP port.
#include <cstdio>
#include <string>
#include <vector>

#include "event_loop.h"
#include "program_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  rzsim::ProgramOptions options;
  std::string error;
  if (!rzsim::ParseProgramOptions(args, options, error)) {
    std::fprintf(stderr, "rzsim: %s\n%s", error.c_str(), rzsim::ProgramUsage());
    return 1;
  }
  if (options.logFile) {
    // Detached from the caller's pipes, so that nobody waits for this program's output to end.
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(options.logFile->c_str(), "a", stdout) ||
        !std::freopen(options.logFile->c_str(), "a", stderr)) {
      return 1;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);  // each line is in the log when it happens
  }
  return rzsim::EventLoop(std::move(options)).Run();
}
