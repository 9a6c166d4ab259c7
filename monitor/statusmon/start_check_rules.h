#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz::zenqstm {

inline constexpr char16_t kDriverName[] = u"RZ240 Raster";
inline constexpr char16_t kWakeUpJobName[] = u"ZENQLMWindow-Dummy";
inline constexpr char16_t kMessageCaption[] = u"RZ240 Status Monitor";

// Why the start check stops, with the message the user sees.
enum class StartCheckStop {
  kNoPrinter,           // no printer with the driver
  kNotDefault,          // such printers exist, none is the default printer
  kPortMismatch,        // the default one is on a port the language monitor does not serve
  kOpenPrinterFailed,
  kBidiOff,
  kPaused,
  kOffline,
  kEnumJobsFailed,
  kStartDocFailed,
  kEnumPrintersFailed,
  kEnumPrintersNoMemory,
};

// Result of the start check: 0 wake-up job printed (or a job already prints), 1 stop and keep
// the window hidden, 2 end the program.
int StartCheckResult(StartCheckStop stop);
std::u16string StartCheckMessage(StartCheckStop stop);
// The block's status is set back to 0 (online) before these messages.
bool WritesOnlineFor(StartCheckStop stop);

// One printer of the enumeration (PRINTER_INFO_2: name, driver, port, attributes, status, jobs).
struct PrinterEntry {
  std::u16string name, driver, port;
  std::uint32_t attributes = 0;
  std::uint32_t status = 0;
  std::uint32_t jobs = 0;
};

// The default printer's name from the win.ini [windows] "device" entry.
std::u16string DefaultPrinterName(const std::u16string& deviceEntry);

// The ports the language monitor serves: LPT0: to LPT99:, USB000 to USB099, COM0: to COM99:.
bool IsMonitoredPort(const std::u16string& port);

// The printer the status monitor serves: the default printer, with the driver, on a served
// port; otherwise why not.
struct PrinterChoice {
  std::optional<PrinterEntry> printer;
  StartCheckStop stop = StartCheckStop::kNoPrinter;
};
PrinterChoice ChoosePrinter(const std::vector<PrinterEntry>& printers, const std::u16string& defaultName);

// Bidirectional support off, paused or working off line stops the check.
std::optional<StartCheckStop> QueueStateStop(std::uint32_t attributes, std::uint32_t status);

// A job that counts as printing (JOB_INFO_1 status).
bool IsPrintingJob(std::uint32_t jobStatus);

// Windows values used above.
inline constexpr std::uint32_t kAttributeWorkOffline = 0x400;
inline constexpr std::uint32_t kAttributeEnableBidi = 0x800;
inline constexpr std::uint32_t kPrinterStatusPaused = 0x1;
inline constexpr std::uint32_t kJobStatusDeleting = 0x4;
inline constexpr std::uint32_t kJobStatusPrinting = 0x10;
inline constexpr std::uint32_t kJobStatusPrinted = 0x80;
inline constexpr std::uint32_t kJobStatusDeleted = 0x100;

}  // namespace rz::zenqstm
