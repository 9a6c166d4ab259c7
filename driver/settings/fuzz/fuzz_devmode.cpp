// DEVMODEs from callers: recognition, merge into the driver's DEVMODE, conversion between
// forms, write-back into the caller's form and the job DEVMODE from a printer default, with
// custom papers from the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "default_devmode.h"
#include "devmode_convert.h"
#include "devmode_merge.h"
#include "settings_fixture.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::driver;
using rz::fuzz::Check;

CustomPaperList ChooseCustomPapers(FuzzedDataProvider& input) {
  CustomPaperList customs(input.ConsumeIntegralInRange<std::size_t>(0, 2));
  for (auto& paper : customs) {
    const auto bytes = input.ConsumeBytes<std::uint8_t>(sizeof paper);
    // ConsumeBytes returns fewer bytes once the input runs out; zeroing first gives the rest of
    // the paper a fixed value, so a run can be repeated.
    std::memset(&paper, 0, sizeof paper);
    if (!bytes.empty()) std::memcpy(&paper, bytes.data(), bytes.size());
  }
  return customs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto& fixture = fuzz::SettingsFixture::Get();
  FuzzedDataProvider input(bytes, size);
  // Papers and target size are drawn before the source, which takes all the remaining input.
  const CustomPaperList customs = ChooseCustomPapers(input);
  // The range ends 64 bytes above the driver's own size, so targets that are too short, exact and
  // too long all occur.
  const std::size_t targetSize = input.ConsumeIntegralInRange<std::size_t>(0, sizeof(DriverDevMode) + 64);
  const std::vector<std::uint8_t> source = input.ConsumeRemainingBytes<std::uint8_t>();

  ReadHeader(source);
  IsDriverDevMode(source);

  DriverDevMode defaults;
  BuildDefaultDevMode(defaults, u"RZ240", *fixture.data, fixture.ini, &fixture.texts, customs);
  DriverDevMode current = defaults;
  if (!MergeDevMode(current, source, *fixture.data, customs)) {
    // A refused merge must leave every byte as it was in the defaults.
    Check(std::memcmp(&current, &defaults, sizeof current) == 0);
  }

  std::vector<std::uint8_t> target(targetSize, 0);
  const int copied = ConvertDevModeParts(source, target);
  // The signed comparison also lets a negative result pass; only a count above the target size
  // fails.
  Check(copied <= static_cast<int>(target.size()));

  std::vector<std::uint8_t> output(targetSize, 0);
  // Runs after a refused merge too, with `current` then still holding the defaults.
  const auto written = WriteBackDevMode(current, source, output);
  Check(!written || *written <= output.size());

  DriverDevMode job;
  BuildJobDevMode(job, u"RZ240", *fixture.data, fixture.ini, &fixture.texts, customs, source);
  return 0;
}
