/*
 * Keeps the installer's texts in one place as compile-time string views, so that code and tests
 * can compare against the same strings. The views point at literals and stay valid for the whole
 * run.
 */
#pragma once
#include <string_view>

// The installer's own texts (English, fixed).
namespace rz::installer::texts {

inline constexpr std::string_view kApplicationTitle = "Thermal Printer Setup";
inline constexpr std::string_view kStartTitle = "Thermal Printer\nSetup";
// Instances find each other by this exact name, so builds with different names could run side by
// side.
inline constexpr std::string_view kSingleInstanceMutex = "KM-printerINST";

// Box captions.
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kCheckCaption = "Check";
inline constexpr std::string_view kCompletionCaption = "completion";

inline constexpr std::string_view k64BitRefused =
    "This installer does not support the 64Bit OS. \nAbout the installation of the 64Bit driver, \nplease refer to "
    "\"RZ240_InstallGuide2_en.pdf\" in this CD. ";
// The 100 characters leave out the final backslash: counted with it, 101 pass the start check and
// 102 are refused.
inline constexpr std::string_view kFolderTooLong =
    "Folder Path to Installer is too long, and qsetup_j.exe cannot be executed.\nMove this installer to another "
    "folder whose path is within 100 characters.";
inline constexpr std::string_view kGuideNotOpened = "\"RZ240_InstallGuide2_en.pdf\"cannot be opened.";

inline constexpr std::string_view kConnectPrinter = "Connect and switch on the printer.";
inline constexpr std::string_view kConfirmConnected = "Confirm printer connected.";
inline constexpr std::string_view kConfirmPower = "Confirm printer has power and is switched on.";

// Serves both a failed Windows driver and an OPOS setup that left nothing installed.
inline constexpr std::string_view kInstallationFailed =
    "Installation failed.\nLogon as the Administrator group and re-install.";
inline constexpr std::string_view kAtSignInFolder =
    "\"@\" is used in Folder Name. Change its name with removing \"@\",\n\nand execute qsetup_e.exe again.";
inline constexpr std::string_view kWindowsDriverSucceeded = "Installation of Windows Driver Succeeded.";
inline constexpr std::string_view kOposUninstalled = "OPOS DRIVER was uninstalled.";

// The port selection's prompt for its prompt state; other states show nothing.
std::string_view PromptText(int promptState);
// These values are case labels in PromptText, so change both together. 5 and 6 have texts there
// but no constant here.
inline constexpr int kPromptSelectInterface = 0;
inline constexpr int kPromptSelectPort = 1;
inline constexpr int kPromptConfirm = 2;
inline constexpr int kPromptInstalling = 4;
// Matches no case in PromptText, which gives an empty prompt.
inline constexpr int kPromptNone = 10;

}  // namespace rz::installer::texts
