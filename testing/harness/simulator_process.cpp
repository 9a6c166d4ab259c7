/*
 * Runs the native simulator under Wine and talks to it through files and a control channel. Start
 * makes a work folder, Launch builds the command line and starts the program, and WaitReady polls
 * for the ready file, which brings either an error or the control port. From then on Control
 * carries the commands, and the record and log are read from the work folder. Stop ends the
 * simulator and can be repeated; the folder stays until the destructor, so results can still be
 * read after Stop.
 */
#include "simulator_process.h"

#include "ports/control_channel.h"
#include "winsock_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace rz::harness {
namespace {

std::string EnvVar(const char* name) {
  char buffer[1024];
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // With too small a buffer the call returns the size needed, so an overlong value counts as
  // unset, just like a missing one.
  return (n > 0 && n < sizeof buffer) ? std::string(buffer, n) : std::string();
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Where Wine looks for a USB printer's device path: its dosdevices entry, in lower case.
std::string UsbDosDeviceName(const std::string& serialNumber) {
  std::string name = "usb#vid_2b9d&pid_7a08#" + serialNumber + "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
  // The serial number is lowered as well: Q1234567 ends up as q1234567 in the link's name.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

std::string ReadWholeFile(const std::string& windowsPath) {
  std::ifstream in(windowsPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ValueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed by an equals sign: for "control", the line
    // control=5123 gives 5123. The first match wins, and a missing key gives an empty string.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

}  // namespace

std::string UnixPathFromZ(const std::string& windowsPath) {
  // Drops the drive letter and colon unchecked, so the path must begin with them: Z:\tmp\a becomes
  // /tmp/a.
  std::string path = windowsPath.substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string ZPathFromUnix(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

namespace {

// Deletes a folder with everything in it.
void DeleteTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following these two entries would recurse into the same folder or climb out of it.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  // Windows removes only empty folders, so this comes after the contents are gone.
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

SimulatorProcess::Options SimulatorProcess::Options::QuietUsbPrinter(char letter) {
  Options options;
  // The sum lies between 1000000 and 9999999, so it has seven digits for any process id: id 1234
  // with letter Q gives Q1001234.
  options.usbSerialNumber = letter + std::to_string(1000000 + GetCurrentProcessId() % 9000000);
  options.extraArgs = {"--asb", "off"};
  return options;
}

SimulatorProcess::~SimulatorProcess() {
  // The simulator writes its record as it ends, so it must be stopped before the folder is
  // deleted.
  Stop();
  if (!workDirWin_.empty()) DeleteTree(workDirWin_);
}

bool SimulatorProcess::Start(const Options& options) {
  KeepWinsockStarted();
  static LONG instance = 0;
  const DWORD pid = GetCurrentProcessId();
  const LONG n = InterlockedIncrement(&instance);
  workDirUnix_ = ScratchFolderUnix() + "/rzsim-" + std::to_string(pid) + "-" + std::to_string(n);
  workDirWin_ = ZPathFromUnix(workDirUnix_);
  recordDirWin_ = workDirWin_ + "\\record";
  // Wine hands a finished process's id out again: a folder of that name may be left by a test
  // that was killed, with its record (or its simulator, which writes the record as it ends).
  DeleteTree(workDirWin_);
  CreateDirectoryA(workDirWin_.c_str(), nullptr);
  CreateDirectoryA(recordDirWin_.c_str(), nullptr);

  // A number chosen by the test is tried once, with no move to another one.
  if (options.portNumber > 0) return Launch(options, options.portNumber) && WaitReady(30000);
  // COM (or LPT) numbers from a per-process start; the simulator refuses a name that is taken.
  const int first = 20 + static_cast<int>((pid / 4 + n * 7) % 200);
  for (int attempt = 0; attempt < 40; ++attempt) {
    // Wraps within 20 to 239: from a start of 219, attempt 21 gives 20 + 220 % 220 = 20.
    const int number = 20 + (first - 20 + attempt) % 220;
    if (Launch(options, number) && WaitReady(30000)) return true;
    // Only a taken name is worth another number; other errors end the search and stay in error_
    // for the caller.
    if (error_ != "link-exists") return false;
  }
  return false;
}

// Starts the program without waiting for it. The port name and link path are set here, even if the
// start then fails; a USB serial number takes precedence over interfaceKind.
bool SimulatorProcess::Launch(const Options& options, int portNumber) {
  const std::string simulator = EnvVar("RZ_SIMULATOR");
  const std::string prefix = EnvVar("WINEPREFIX");
  if (simulator.empty() || prefix.empty()) {
    error_ = "RZ_SIMULATOR or WINEPREFIX not set";
    return false;
  }
  const bool usb = !options.usbSerialNumber.empty();
  const bool parallel = !usb && options.interfaceKind == "parallel";
  const std::string number = std::to_string(portNumber);
  portName_ = usb ? "USB" + options.usbSerialNumber : (parallel ? "LPT" : "COM") + number;
  linkUnix_ = prefix + "/dosdevices/" +
              (usb ? UsbDosDeviceName(options.usbSerialNumber) : (parallel ? "lpt" : "com") + number);
  // A ready file left by the previous attempt would be taken for this one's answer.
  DeleteFileA((workDirWin_ + "\\ready").c_str());

  const std::string interfaceKind = usb ? "usb" : options.interfaceKind;
  // The program is named by its Windows path for CreateProcessA, but its arguments hold Unix paths
  // because it is a native program. The control port is given as 0; the actual one is read back
  // from the ready file.
  std::string command = Quote(ZPathFromUnix(simulator)) + " --interface " + interfaceKind +
                        " --link " + Quote(linkUnix_) + " --control 0 --ready-file " +
                        Quote(workDirUnix_ + "/ready") + " --record " + Quote(workDirUnix_ + "/record") +
                        " --log " + Quote(workDirUnix_ + "/rzsim.log") + " --lifetime 900";
  if (usb) command += " --serial-number " + Quote(options.usbSerialNumber);
  for (const auto& arg : options.extraArgs) command += " " + Quote(arg);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcessA takes a writable, null-terminated command line, hence the copy.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_)) {
    error_ = "cannot start simulator (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

bool SimulatorProcess::WaitReady(DWORD timeoutMs) {
  const std::string readyFile = workDirWin_ + "\\ready";
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < deadline) {
    if (GetFileAttributesA(readyFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      const std::string text = ReadWholeFile(readyFile);
      const std::string failure = ValueOf(text, "error");
      if (!failure.empty()) {
        error_ = failure;
        // The handles are released here because the next Launch overwrites process_. Clearing it
        // also leaves Stop nothing to do after a failed start.
        if (process_.hProcess) {
          CloseHandle(process_.hThread);
          CloseHandle(process_.hProcess);
        }
        process_ = {};
        return false;
      }
      controlPort_ = static_cast<unsigned short>(std::stoi(ValueOf(text, "control")));
      return true;
    }
    Sleep(20);
  }
  // The process handles are kept after a time-out, so that Stop can still end a simulator that
  // hangs.
  error_ = "simulator not ready within " + std::to_string(timeoutMs) + " ms";
  return false;
}

void SimulatorProcess::Stop() {
  // Wine may hand out no process handle for a Unix program: the control channel is what counts.
  if (controlPort_ == 0 && !process_.hProcess) return;
  if (controlPort_ != 0) Control("quit");
  // The simulator is a Unix process: its handle does not signal reliably, so wait for its link to go.
  const std::string linkWin = ZPathFromUnix(linkUnix_);
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetTickCount64() < deadline && GetFileAttributesA(linkWin.c_str()) != INVALID_FILE_ATTRIBUTES) {
    Sleep(20);
  }
  if (process_.hProcess) {
    // A link that is still there after ten seconds means that the simulator did not end by itself;
    // only then is it killed.
    if (GetFileAttributesA(linkWin.c_str()) != INVALID_FILE_ATTRIBUTES) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  // The cleared state turns a second Stop into a no-op, such as the destructor's after a test has
  // already stopped the simulator.
  process_ = {};
  controlPort_ = 0;
}

std::string SimulatorProcess::Control(const std::string& command) const {
  const auto reply = ports::AskSimulator({"127.0.0.1", controlPort_}, command, 10000);
  switch (reply.kind) {
    case ports::ControlReply::Kind::kOk:
      return reply.text.empty() ? "OK" : "OK " + reply.text;
    case ports::ControlReply::Kind::kError:
      return "ERR " + reply.text;
    // Without a reply of either kind the result is empty, which callers can tell from "OK" and
    // "ERR ...".
    default:
      return {};
  }
}

std::string SimulatorProcess::Query(const std::string& command) const {
  const std::string reply = Control(command);
  // A bare OK is returned as it is, so that success without a value differs from the empty string
  // of a failure. "OK 5" gives "5".
  if (reply == "OK") return "OK";
  return reply.rfind("OK ", 0) == 0 ? reply.substr(3) : std::string();
}

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Without the paper picture: drawing it keeps the simulator from answering anything else,
// pings included, for seconds on a busy machine.
std::string SimulatorProcess::RecordedCommands() const {
  // Control waits for the reply, so the file is opened only after the simulator has answered.
  Control("record data");
  return FileText(recordDirWin_ + "\\commands.txt");
}

std::string SimulatorProcess::ReceivedBytes() const {
  Control("record data");
  return FileText(recordDirWin_ + "\\received.bin");
}

// Reads the file without asking the simulator, so it also works after Stop.
std::string SimulatorProcess::LogText() const { return FileText(workDirWin_ + "\\rzsim.log"); }

std::string ScratchFolderUnix() {
  const std::string prefix = EnvVar("WINEPREFIX");
  const std::string folder = prefix.empty() ? std::string("/tmp") : prefix + "/scratch";
  // Fails without consequence when the folder already exists.
  CreateDirectoryA(ZPathFromUnix(folder).c_str(), nullptr);
  return folder;
}

}  // namespace rz::harness
