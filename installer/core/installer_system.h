#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rz::installer {

enum class BoxKind {
  kError,       // caption "Error", error icon
  kCheck,       // caption "Check", warning icon
  kQuestion,    // caption "Check", Yes and No
  kCompletion,  // caption "completion", information icon
};

// The system calls of the installer (ANSI texts), one seam for the Win32 program and its tests.
class InstallerSystem {
 public:
  virtual ~InstallerSystem() = default;

  // A box without owner; true when a question was answered Yes.
  virtual bool ShowBox(BoxKind kind, std::string_view text) = 0;
  // The system's reboot prompt.
  virtual void PromptReboot() = 0;

  // Local printers and connections; 0 when they cannot be listed.
  virtual int CountPrinters() = 0;
  virtual std::vector<std::string> PortNames() = 0;
  virtual void WriteProfileText(std::string_view section, std::string_view key, std::string_view value) = 0;

  // Folders end in a backslash.
  virtual std::string SystemFolder() = 0;
  virtual std::string WindowsFolder() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool IsLeadByte(unsigned char byte) = 0;

  // Starts `program` (a full path) with that command line and waits for it; false when it did
  // not start.
  virtual bool RunAndWait(const std::string& program, const std::string& commandLine) = 0;
  // Starts it without waiting.
  virtual bool Start(const std::string& program, const std::string& commandLine) = 0;
  // Starts a program through the shell, shown normal, without waiting; the shell's result (32 or
  // less: failure). The started process is kept for `ShellStartedEnded`.
  virtual int ShellStart(const std::string& file) = 0;
  // Whether the process of the last `ShellStart` has ended (true when none was started).
  virtual bool ShellStartedEnded() = 0;
  // Opens a document with the shell verb "Open"; the shell's result.
  virtual int ShellOpen(const std::string& file) = 0;

  // Processes by file name, without regard to case.
  virtual bool IsProcessRunning(std::string_view fileName) = 0;
  // Ends every process whose program file is `imagePath` (without regard to case); how many.
  virtual int EndProcessesOf(const std::string& imagePath) = 0;
};

}  // namespace rz::installer
