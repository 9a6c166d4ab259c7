#pragma once
// The record on disk: received.bin, commands.txt and paper.png in one folder.
#include <filesystem>
#include <string>

#include "printer.h"

namespace rzsim {

enum class RecordParts { kAll, kData };  // kData: the bytes and the commands, not the paper

// Creates the folder when needed; false with `error` set when a file cannot be written.
bool WriteRecordFiles(const Printer& printer, const std::filesystem::path& folder, std::string& error,
                      RecordParts parts = RecordParts::kAll);

}  // namespace rzsim
