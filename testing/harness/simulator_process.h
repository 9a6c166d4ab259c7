#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace rz::harness {

// One printer simulator (the native rzsim program) on a pseudo-terminal that the Wine prefix
// sees as a port. Start() picks a free COM number (an LPT number for the interface kind
// "parallel"), links the simulator's terminal there and waits until it is ready; Control()
// sends one command line over its control channel.
class SimulatorProcess {
 public:
  struct Options {
    std::string interfaceKind = "serial";   // serial, usb, parallel (port "LPTn"), lan
    std::vector<std::string> extraArgs;     // passed to rzsim as they stand
    // When set, a USB printer with this serial number (at most 8 characters): linked where
    // Wine finds its device path, which the simulator's `usb-path` names; the port name is
    // "USB" + the serial number.
    std::string usbSerialNumber;
    // A COM (or LPT) number of the test's own choosing, for a program that offers only the
    // first few ports; 0: a free number from 20 on.
    int portNumber = 0;

    // A USB printer whose serial number (`letter` and 7 digits) is this process's own, with
    // its automatic status off.
    static Options QuietUsbPrinter(char letter);
  };

  SimulatorProcess() = default;
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Starts the simulator; false with Error() set when it could not be started.
  bool Start(const Options& options);
  bool Start() { return Start(Options{}); }
  // Writes the record and ends the simulator.
  void Stop();

  const std::string& PortName() const { return portName_; }       // "COM23", "LPT23", "USBQ1234567"
  // Unix path of the link to the simulator's terminal (the port as the prefix's dosdevices hold
  // it), for a Wine printer queue whose port is that path.
  const std::string& LinkPath() const { return linkUnix_; }
  // Windows path of the record; it lives until this object is destroyed.
  const std::string& RecordDir() const { return recordDirWin_; }
  const std::string& Error() const { return error_; }
  unsigned short ControlPort() const { return controlPort_; }

  // Sends one command line; returns the reply line ("OK ...", "ERR ...") or "" on failure.
  std::string Control(const std::string& command) const;
  // Control() and strip the leading "OK "; empty when the reply was not OK.
  std::string Query(const std::string& command) const;
  // Has the record written and returns its decoded command list (commands.txt) or the bytes
  // received (received.bin) since the last "clear".
  std::string RecordedCommands() const;
  std::string ReceivedBytes() const;
  // What the simulator wrote to its log: when the host opened and closed the terminal, and
  // answers lost because nobody had it open.
  std::string LogText() const;

 private:
  bool Launch(const Options& options, int portNumber);
  bool WaitReady(DWORD timeoutMs);

  PROCESS_INFORMATION process_{};
  std::string workDirWin_;
  std::string workDirUnix_;
  std::string recordDirWin_;
  std::string linkUnix_;
  std::string portName_;
  std::string error_;
  unsigned short controlPort_ = 0;
};

// Unix path of a Windows path on drive Z: (the prefix's view of "/").
std::string UnixPathFromZ(const std::string& windowsPath);
// Windows path on drive Z: of a Unix path.
std::string ZPathFromUnix(const std::string& unixPath);
// Unix folder for a test's scratch files, inside the Wine prefix: process ids repeat between
// prefixes, so a name built from one is unique only within its own prefix.
std::string ScratchFolderUnix();

}  // namespace rz::harness
