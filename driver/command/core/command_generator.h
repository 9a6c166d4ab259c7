#pragma once
// One device context of the command plug-in: the job's DEVMODE copy, the output and the
// routine table, driven by the engine's document, page and band calls.
#include <cstdint>
#include <memory>
#include <span>

#include "band_info.h"
#include "job.h"
#include "output.h"

namespace rz::cmnd {

inline constexpr int kEscapeBandInfo = 16000;
inline constexpr int kEscapeBandBits = 16001;

struct GeneratorEnvironment {
  SpoolSink* sink = nullptr;   // null: no printer, every output fails
  PageStore* pages = nullptr;  // null: copies are not repeated
  size_t bufferCapacity = Output::kDefaultCapacity;
  TraceFn trace;
  uint8_t* buffer = nullptr;  // the caller's output buffer of bufferCapacity bytes, or null
};

class CommandGenerator {
 public:
  // None when the DEVMODE is unusable (its header does not fit the memory given).
  static std::unique_ptr<CommandGenerator> Create(std::span<const uint8_t> devmode,
                                                  GeneratorEnvironment env);

  bool StartDocument(uint32_t jobId);
  // `devmode` may be empty (the last copy stays); `pageSize` two i32, `rect` four i32 or null.
  bool StartPage(std::span<const uint8_t> devmode, const int32_t* pageSize,
                 const int32_t* rect, int32_t pageFlag);
  // A band whose bits span `bitsSize` bytes (SIZE_MAX: as the band information says).
  bool SendBand(const uint8_t* bits, size_t bitsSize, const BandInfo& info);
  bool EndPage();
  bool EndDoc();
  bool Escape(int escape, std::span<const uint8_t> data);

  const Job& State() const { return job_; }
  bool UsesBitmapStream() const { return bitmapStream_; }

 private:
  CommandGenerator(GeneratorEnvironment env);
  bool CopyDevMode(std::span<const uint8_t> devmode, bool first);

  GeneratorEnvironment env_;
  Output output_;
  Job job_;
  std::unique_ptr<Routines> routines_;
  bool bitmapStream_ = false;
  int bandCount_ = 0;
};

}  // namespace rz::cmnd
