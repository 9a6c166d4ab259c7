/*
 * Builds the command lines for printui and Explorer as plain text and searches ANSI text for a
 * character without being misled by double-byte characters.
 */
#include "commands.h"

#include "folders.h"

namespace rz::installer {

std::string PrintUiCommand(std::string_view packageFolder, std::string_view portName) {
  std::string command = "Rundll32.exe printui.dll,PrintUIEntry /if /z /b ";
  command += "\"RZ240\" ";
  // For the package folder "D:\Data\" this part reads /f "D:\Data\Driver\RZ240\en\RZ240.inf". The
  // quotes keep a path with spaces in one argument.
  command += " /f \"" + DriverInfPath(packageFolder) + "\"";
  command += " /r \"" + std::string(portName) + "\" ";
  command += " /m ";
  command += "\"RZ240\" ";
  return command;
}

std::string ExplorerCommand(std::string_view mediumRoot) {
  return "Explorer /e ,/root, \"" + std::string(mediumRoot) + "\"";
}

bool ContainsCharDbcs(std::string_view text, char character, const LeadBytePredicate& isLeadByte) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isLeadByte(byte)) {
      // With 0x83 as a lead byte, the pair 0x83 0x40 is one character and its second byte does not
      // count as '@'. A lead byte at the very end just ends the loop.
      ++i;  // the trail byte is part of the character
    } else if (text[i] == character) {
      return true;
    }
  }
  return false;
}

}  // namespace rz::installer
