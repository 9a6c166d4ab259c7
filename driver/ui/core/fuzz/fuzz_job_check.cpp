// The job check on a caller's DEVMODE bytes: any input gets an answer, reading nothing beyond it.
#include <cstdint>
#include <vector>

#include "job_check.h"
#include "driver/settings/fuzz/settings_fixture.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto& fixture = rz::driver::fuzz::SettingsFixture::Get();
  const std::vector<std::uint8_t> devmode(bytes, bytes + size);
  const int answer = rz::ui::CheckJobDevMode(devmode, *fixture.data, {});
  rz::fuzz::Check(answer == 0 || answer == 200 || answer == 204 || answer == 208 ||
                  answer == 210 || answer == 212);
  return 0;
}
