/*
 * Derives the installer's paths by cutting folders at backslashes and appending fixed names.
 * Folders keep their final backslash throughout, and the functions that append rely on it, as they
 * add no separator themselves.
 */
#include "folders.h"

namespace rz::installer {

namespace {

// Position of the last backslash before `end` that is a character of its own.
std::size_t LastBackslashBefore(std::string_view text, std::size_t end, const LeadBytePredicate& isLeadByte) {
  // The scan runs forward from the start even though the last match is wanted: seen from the end,
  // a 0x5C byte could be a backslash or the second half of a double-byte character. npos means
  // none was found.
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    if (isLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text[i] == '\\') {
      found = i;
    }
  }
  return found;
}

}  // namespace

std::string FolderOfPath(std::string_view path, const LeadBytePredicate& isLeadByte) {
  const std::size_t slash = LastBackslashBefore(path, path.size(), isLeadByte);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ParentFolderOf(std::string_view folder, const LeadBytePredicate& isLeadByte) {
  if (folder.size() < 2) return std::string(folder);
  // Leaving out the final character skips the folder's own closing backslash. "D:\Data\" has 8
  // characters, so the search covers the first 7, finds index 2 and returns "D:\".
  const std::size_t slash = LastBackslashBefore(folder, folder.size() - 1, isLeadByte);
  return slash == std::string_view::npos ? std::string(folder) : std::string(folder.substr(0, slash + 1));
}

InstallerFolders FoldersOf(std::string_view programFolder, const LeadBytePredicate& isLeadByte) {
  InstallerFolders folders;
  folders.installation = std::string(programFolder);
  // From "D:\Data\Setup\" the package folder is "D:\Data\" and the medium root "D:\". Near a root
  // the levels coincide, since a root is its own parent.
  folders.package = ParentFolderOf(programFolder, isLeadByte);
  folders.mediumRoot = ParentFolderOf(folders.package, isLeadByte);
  folders.guide = folders.installation + "..\\..\\Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf";
  return folders;
}

// The size is in bytes, so a double-byte character counts twice, as does the closing backslash
// once: 101 passes, 102 is too long.
bool PackageFolderTooLong(std::string_view packageFolder) { return packageFolder.size() > kLongestPackageFolder; }

std::string DriverInfPath(std::string_view packageFolder) {
  return std::string(packageFolder) + "Driver\\RZ240\\en\\RZ240.inf";
}

std::string OposSetupPath(std::string_view packageFolder) {
  return std::string(packageFolder) + "OPOS\\RZ240\\en\\Driver\\" + std::string(kOposSetupProgram);
}

std::string OposFolder(char systemDrive) { return std::string(1, systemDrive) + ":\\OPOS\\RZ240\\"; }

std::string ServiceObjectPath(char systemDrive) { return OposFolder(systemDrive) + "RZPOSPrinterSO.dll"; }

std::string SetupToolPath(char systemDrive) { return OposFolder(systemDrive) + std::string(kSetupToolProgram); }

std::string SharedPortPath(char systemDrive) { return OposFolder(systemDrive) + std::string(kSharedPortProgram); }

}  // namespace rz::installer
