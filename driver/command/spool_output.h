#pragma once
// Output to the spooler: WritePrinter on the job's printer handle, every byte or an error.
#include <windows.h>

#include "output.h"

namespace rz::cmnd {

class SpoolOutput : public SpoolSink {
 public:
  explicit SpoolOutput(HANDLE printer) : printer_(printer) {}
  bool Write(std::span<const uint8_t> bytes) override;

 private:
  HANDLE printer_;
};

}  // namespace rz::cmnd
