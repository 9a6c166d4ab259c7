#include "test_support.h"

#include "default_devmode.h"
#include "driver_data.h"
#include "rz240_fixture.h"

namespace rz::cmnd::testing {

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool RecordingSink::Write(std::span<const uint8_t> bytes) {
  // A refused write is not counted, so writes stays at failFrom and later calls fail too.
  if (failFrom >= 0 && writes >= failFrom) return false;
  ++writes;
  written.insert(written.end(), bytes.begin(), bytes.end());
  return true;
}

bool MemoryPages::Begin(int page) {
  if (failBegin) return false;
  pages[page].clear();
  open_ = page;
  return true;
}

bool MemoryPages::Append(std::span<const uint8_t> bytes) {
  // The count moves only while a page is open. With failAppendFrom = 2, calls 0 and 1 pass, call 2
  // matches the first test, and call 3 has raised the count to 4, which the last test catches.
  if (open_ < 0 || appends_++ == failAppendFrom || (failAppendFrom >= 0 && appends_ > failAppendFrom)) return false;
  pages[open_].insert(pages[open_].end(), bytes.begin(), bytes.end());
  return true;
}

std::optional<std::vector<uint8_t>> MemoryPages::Read(int page) {
  auto it = pages.find(page);
  if (it == pages.end()) return std::nullopt;
  return it->second;
}

driver::DriverDevMode FixtureDevMode() {
  driver::fixtures::TableStrings texts(driver::fixtures::Rz240Texts());
  driver::fixtures::TableIni ini(driver::fixtures::Rz240Ini());
  auto data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
  driver::DriverDevMode dev;
  driver::BuildDefaultDevMode(dev, u"RZ240", *data, ini, &texts);
  return dev;
}

}  // namespace rz::cmnd::testing
