/*
 * Turns the argument list into ProgramOptions through a table that maps each option name to a
 * function storing its value. Arguments are taken in pairs, option then value, and parsing stops
 * at the first mistake with `error` set. Values stored before the mistake stay in the options, so
 * use them only when the result is true.
 */
#include "program_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace rzsim {
namespace {

// from_chars takes no leading blank or plus sign, and the end check refuses trailing text: "80"
// passes, "80x" fails. `port` may be changed even on failure, as with 70000.
bool Port(const std::string& text, int& port) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  return ec == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}

}  // namespace

const char* ProgramUsage() {
  return "usage: rzsim [--interface serial|usb|parallel|lan] [--link PATH] [--tcp PORT] [--control PORT]\n"
         "             [--ready-file PATH] [--record DIR] [--serial-number TEXT] [--firmware TEXT]\n"
         "             [--asb on|off] [--restart-ms MS] [--log FILE] [--lifetime SECONDS]\n"
         "             [--mac XX:XX:XX:XX:XX:XX]\n";
}

bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& o, std::string& error) {
  using Setter = std::function<bool(const std::string&)>;
  // The lambdas write straight into `o`. --tcp and --lifetime give their optional a value first
  // because Port writes through it; --restart-ms and --lifetime share Port's range of 0 to 65535.
  const std::map<std::string, Setter> setters = {
      {"--interface", [&](const std::string& v) { return ParseInterface(v, o.interface); }},
      {"--link", [&](const std::string& v) { o.link = v; return !v.empty(); }},
      {"--tcp", [&](const std::string& v) { int p = 0; o.tcpPort = p; return Port(v, *o.tcpPort); }},
      {"--control", [&](const std::string& v) { return Port(v, o.controlPort); }},
      {"--ready-file", [&](const std::string& v) { o.readyFile = v; return !v.empty(); }},
      {"--record", [&](const std::string& v) { o.recordFolder = v; return !v.empty(); }},
      {"--serial-number", [&](const std::string& v) { o.serialNumber = v; return !v.empty(); }},
      {"--firmware", [&](const std::string& v) { o.firmware = v; return !v.empty(); }},
      {"--mac", [&](const std::string& v) { o.mac = v; return !v.empty() && v.size() < 32; }},
      {"--asb", [&](const std::string& v) { o.autoStatus = v == "on"; return v == "on" || v == "off"; }},
      {"--restart-ms", [&](const std::string& v) { return Port(v, o.restartMs); }},
      {"--log", [&](const std::string& v) { o.logFile = v; return !v.empty(); }},
      {"--lifetime", [&](const std::string& v) { int s = 0; o.lifetimeSeconds = s; return Port(v, *o.lifetimeSeconds); }},
  };
  std::size_t i = 0;
  while (i < args.size()) {
    const auto setter = setters.find(args[i]);
    if (setter == setters.end()) {
      error = "unknown option " + args[i];
      return false;
    }
    // The bounds check must come first: an option that ends the list has no value to read.
    if (i + 1 >= args.size() || !setter->second(args[i + 1])) {
      error = "bad or missing value for " + args[i];
      return false;
    }
    i += 2;
  }
  return true;
}

}  // namespace rzsim
