#pragma once
// Helpers shared by the simulator's tests.
#include <string>
#include <string_view>
#include <vector>

#include "answer_gate.h"
#include "bytes.h"
#include "png_file.h"
#include "printer.h"

namespace rzsim::test {

// "1B 40 'Hi' 0A": hexadecimal bytes and quoted ASCII, separated by blanks.
Bytes Hex(std::string_view text);

// All bytes of the outputs, in order.
Bytes Joined(const std::vector<Output>& outputs);

// A printer on a clock that only moves when told to.
class PrinterBench {
 public:
  explicit PrinterBench(PrinterConfig config = {});
  Printer& printer() { return printer_; }
  // Sends bytes on link 0 and returns everything the printer sent back at once.
  Bytes Send(const Bytes& bytes, int link = 0);
  // Moves the clock on and returns what the printer sent meanwhile.
  Bytes Wait(int ms);
  Bytes Take() { return Joined(printer_.TakeOutput()); }

 private:
  TimePoint now_;
  Printer printer_;
};

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Reads an RGB PNG back; empty picture on failure.
PngPicture ReadPng(const std::string& path);

// A fresh empty folder under the system's temporary folder.
std::string TemporaryFolder(const std::string& name);

}  // namespace rzsim::test
