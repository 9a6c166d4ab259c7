#pragma once
#include <windows.h>

#include "installer_system.h"
#include "win32/unique_handle.h"

namespace rz::qsetup {

// The installer's system calls made with Win32: boxes through the project's box hook, the
// reboot prompt of SetupAPI, winspool, the profile, the process list and the shell.
class Win32InstallerSystem : public installer::InstallerSystem {
 public:
  bool ShowBox(installer::BoxKind kind, std::string_view text) override;
  void PromptReboot() override;
  int CountPrinters() override;
  std::vector<std::string> PortNames() override;
  void WriteProfileText(std::string_view section, std::string_view key, std::string_view value) override;
  std::string SystemFolder() override;
  std::string WindowsFolder() override;
  bool FileExists(const std::string& path) override;
  bool IsLeadByte(unsigned char byte) override;
  bool RunAndWait(const std::string& program, const std::string& commandLine) override;
  bool Start(const std::string& program, const std::string& commandLine) override;
  int ShellStart(const std::string& file) override;
  bool ShellStartedEnded() override;
  int ShellOpen(const std::string& file) override;
  bool IsProcessRunning(std::string_view fileName) override;
  int EndProcessesOf(const std::string& imagePath) override;

 private:
  win32::UniqueHandle shellStarted_;
};

}  // namespace rz::qsetup
