// The driver data file: the reader's checks and index, then the defaults built from whatever
// it accepted.
#include <cstdint>
#include <vector>

#include "default_devmode.h"
#include "printer_data.h"
#include "settings_fixture.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::driver;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto& fixture = fuzz::SettingsFixture::Get();
  std::vector<std::uint8_t> file(bytes, bytes + size);
  std::string error;
  const auto data = DriverData::Load(std::move(file), fixture.texts, &error);
  if (!data) return 0;
  for (std::uint16_t number = 0; number < 50; ++number) {
    for (const DriverItem& item : data->Items(number)) {
      item.I32(24);
      item.Bytes(18, 64);
    }
    data->DefaultValue(number);
  }
  DriverDevMode dev;
  BuildDefaultDevMode(dev, u"RZ240", *data, fixture.ini, &fixture.texts);
  BuildDefaultPrinterData(*data, fixture.ini, {});
  return 0;
}
