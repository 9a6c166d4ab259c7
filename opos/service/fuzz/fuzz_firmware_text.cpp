// Firmware version texts: the printer's fixed-read answer, firmware file names and their
// comparison; the data texts of the print methods under each binary conversion.
#include <cstdint>
#include <string>

#include "opos/service/binary_conversion.h"
#include "opos/service/firmware_version.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;

bool IsSixDigits(const std::string& text) {
  if (text.size() != 6) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Feeds arbitrary text to the version and conversion functions and checks what must hold for any
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  const long conversion = input.ConsumeIntegralInRange<long>(-1, 3);
  const std::string fileName = input.ConsumeRandomLengthString(300);
  // Takes everything left, so it has to come after the other two reads.
  const std::string answer = input.ConsumeRemainingBytesAsString();

  const std::string deviceVersion = DeviceFirmwareVersion(answer);
  const std::string fileVersion = FileFirmwareVersion(fileName);
  Check(deviceVersion.empty() || IsSixDigits(deviceVersion));
  Check(fileVersion.empty() || IsSixDigits(fileVersion));
  const auto compared = CompareFirmwareVersions(fileVersion, deviceVersion);
  // Each extracted version is empty or exactly six digits, so the comparison may yield nullopt
  // only when one of them is empty.
  Check(compared.has_value() == (!fileVersion.empty() && !deviceVersion.empty()));
  // The results of these two calls are dropped; they run only to expose crashes. The answer
  // doubles as device name here.
  HasFirmwareExtension(fileName, answer);
  DecodeBinaryConversion(answer, conversion);
  return 0;
}
