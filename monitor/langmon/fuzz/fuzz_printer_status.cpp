// What the printer sends back, read by the language monitor in pieces of any size: the job's
// receive parser across reads, the idle poll's per-read parsing, real-time answers and the
// answers GetPrinterDataFromPort waits for.
#include <cstdint>
#include <vector>

#include "receive_parser.h"
#include "status_codes.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using rz::fuzz::Check;
using namespace rz::zenqlm;

bool KnownCode(int code) {
  switch (code) {
    case 0: case 200: case 202: case 301: case 302: case 303: case 304: case 305: case 700: return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  ReceiveParser job;
  RealTimeAnswers answers;
  while (input.remaining_bytes() > 0) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::vector<std::uint8_t> read = input.ConsumeBytes<std::uint8_t>(length);
    const auto held = job.Feed(read);
    if (held) Check(KnownCode(held->code));
    if (const auto status = AutoStatusOfRead(read)) {
      Check(KnownCode(status->code));
      Check(held.has_value());  // what one read completes, the job's parser holds as well
    }
    if (!IsProcessIdAnswer(read)) {
      const std::size_t before = answers.Count();
      const std::size_t added = answers.Take(read);
      Check(answers.Count() == before + added && answers.Count() <= 4);
    }
    if (answers.Complete()) Check(KnownCode(answers.Decode().code));
    if (read.size() >= 4) Check(KnownCode(DecodeAutoStatus(read.data()).code));
    HoldsSettingsReady(read);
    Check(!IsPaperInformationAnswer(read) || read.size() > 14);
    Check(!IsReadFixAnswer(read) || read.size() >= 2);
  }
  return 0;
}
