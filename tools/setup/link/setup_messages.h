/*
 * Holds the user-visible texts as compile-time constants, with no logic; being inline, each is one
 * shared array however many sources include the header.
 */
#pragma once
// The texts the setup tool shows, exactly as the user reads them.

namespace rz::setup {

// The closing space belongs to the text, as in several others here; a comparison with the shown
// text has to include it.
inline constexpr char kPowerMessage[] =
    "There is no power supply of the printer or the cable is not connected. Please execute Setup again. ";
inline constexpr char kPortCannotOpen[] = "The specified port cannot open.";
inline constexpr char kSetupFailure[] = "Printer setup failure.";
inline constexpr char kNoUnsetPrinter[] = "There is no printer of the unsetting. ";
inline constexpr char kTransmissionFailed[] = "The data transmission to the printer was failed. ";
inline constexpr char kOcxNotInstalled[] = "OCX is not installed.";
inline constexpr char kSerialIllegal[] = "Serial Number : Illegal Parameter.";
inline constexpr char kSettingsWillBeUpdated[] = "Printer settings will be updated";
inline constexpr char kExitWithoutChange[] = "Exit without changing the printer settings?";
inline constexpr char kNoIpAddress[] =
    "Internet Protocol address is not set. Please set Internet Protocol address.";
inline constexpr char kLoadPaper[] = "Load the paper whose layout is to be set, and then click the [OK] button.";
inline constexpr char kLayoutIllegal[] = "Paper Layout : Illegal Parameter.";
inline constexpr char kDllReadFailed[] = "It failed in reading DLL. ";
inline constexpr char kDetectFailed[] = "It failed to detect the printer.";
inline constexpr char kPrinterNotFound[] = "printer was not found. ";
// The two line breaks split the question into three lines in a message box. The spelling is part
// of the text, so correcting it changes what the user sees.
inline constexpr char kBatchQuestion[] =
    "Write settings the registory by the batch.\nPrinter which is not registed will be set.\nIs it OK to execute it?";
inline constexpr char kSettingEnded[] = "Is the setting of the printer ended?";

}  // namespace rz::setup
