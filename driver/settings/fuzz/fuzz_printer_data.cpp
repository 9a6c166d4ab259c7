// The printer-wide record from the registry: read, and upgraded from any size and version.
#include <cstdint>
#include <vector>

#include "memory_store.h"
#include "printer_data.h"
#include "settings_fixture.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::driver;
using rz::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto& fixture = fuzz::SettingsFixture::Get();
  FuzzedDataProvider input(bytes, size);
  fixtures::MemoryStore store;
  const bool sizeMatches = input.ConsumeBool();
  const UserLocale locale{input.ConsumeBool(), input.ConsumeIntegralInRange<int>(0, 100)};
  auto record = input.ConsumeRemainingBytes<std::uint8_t>();
  // Cuts or zero-pads the record to the exact size, so that ReadPrinterData takes the stored
  // bytes; a record of another size makes it build defaults instead.
  if (sizeMatches) record.resize(kPrinterDataSize);
  store.dwords["PrinterDataSize"] = static_cast<std::uint32_t>(record.size());
  store.binaries["PrinterData"] = record;

  ReadPrinterData(store, *fixture.data, fixture.ini, locale);
  // The upgrade has to succeed from either start and leave a full-size record, because it writes
  // back whatever the read returned, stored or default.
  Check(UpgradePrinterData(store, *fixture.data, fixture.ini, locale));
  Check(store.dwords["PrinterDataSize"] == kPrinterDataSize);
  Check(store.binaries["PrinterData"].size() == kPrinterDataSize);
  return 0;
}
