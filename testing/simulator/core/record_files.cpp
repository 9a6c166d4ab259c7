/*
 * Writes a printer's record into one folder, the bytes and lines first and the paper image last,
 * unless only the data was asked for.
 */
#include "record_files.h"

#include <fstream>

#include "png_file.h"

namespace rzsim {

bool WriteRecordFiles(const Printer& printer, const std::filesystem::path& folder, std::string& error,
                      RecordParts parts) {
  std::error_code ec;
  // Passing `ec` keeps this from throwing; if the folder cannot be made, the streams below fail to
  // open and that sets the error.
  std::filesystem::create_directories(folder, ec);
  const Record& record = printer.GetRecord();
  {
    std::ofstream raw(folder / "received.bin", std::ios::binary | std::ios::trunc);
    raw.write(reinterpret_cast<const char*>(record.Received().data()),
              static_cast<std::streamsize>(record.Received().size()));
    std::ofstream lines(folder / "commands.txt", std::ios::trunc);
    for (const auto& line : record.Lines()) lines << line << '\n';
    if (!raw || !lines) {
      error = "cannot write the record in " + folder.string();
      return false;
    }
  }
  if (parts == RecordParts::kData) return true;
  return WritePaperPng(printer.GetPaper(), (folder / "paper.png").string(), error);
}

}  // namespace rzsim
