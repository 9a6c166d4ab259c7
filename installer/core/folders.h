#pragma once
#include <string>
#include <string_view>

#include "commands.h"

namespace rz::installer {

// Paths are ANSI text; a trail byte of a double-byte character is never taken for a backslash.

// The folder of a path: everything up to and including its last backslash.
std::string FolderOfPath(std::string_view path, const LeadBytePredicate& isLeadByte);

// The parent of a folder that ends in a backslash: cut back to the last backslash before the
// final one ("D:\Data\Setup\" -> "D:\Data\"). A root folder is its own parent.
std::string ParentFolderOf(std::string_view folder, const LeadBytePredicate& isLeadByte);

// The folders the installer works from, derived from the folder of its program file.
struct InstallerFolders {
  std::string installation;  // the program's folder
  std::string package;       // its parent: Driver\ and OPOS\ of the medium
  std::string mediumRoot;    // the parent of the package folder
  std::string guide;         // the installation guide, reached through the installation folder
};
InstallerFolders FoldersOf(std::string_view programFolder, const LeadBytePredicate& isLeadByte);

// Longest package folder the installer accepts: its command lines must stay short.
inline constexpr std::size_t kLongestPackageFolder = 101;
bool PackageFolderTooLong(std::string_view packageFolder);

// Files of the medium (below the package folder) and of the OPOS installation (on the system
// drive).
std::string DriverInfPath(std::string_view packageFolder);
std::string OposSetupPath(std::string_view packageFolder);
std::string OposFolder(char systemDrive);
std::string ServiceObjectPath(char systemDrive);
std::string SetupToolPath(char systemDrive);
std::string SharedPortPath(char systemDrive);

inline constexpr std::string_view kOposSetupProgram = "setup32.exe";
inline constexpr std::string_view kSetupToolProgram = "RZPrinterSetup.exe";
inline constexpr std::string_view kSharedPortProgram = "RZSharedPort.exe";

}  // namespace rz::installer
