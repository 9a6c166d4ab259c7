#pragma once
// The RZ240 fixtures the settings fuzz targets work with, loaded once (test equipment).
#include <cstdlib>
#include <memory>

#include "driver_data.h"
#include "rz240_fixture.h"

namespace rz::driver::fuzz {

struct SettingsFixture {
  fixtures::TableStrings texts{fixtures::Rz240Texts()};
  fixtures::TableIni ini{fixtures::Rz240Ini()};
  std::unique_ptr<DriverData> data = DriverData::Load(fixtures::Rz240DataFile(), texts);

  static const SettingsFixture& Get() {
    static const SettingsFixture fixture;
    if (!fixture.data) std::abort();
    return fixture;
  }
};

}  // namespace rz::driver::fuzz
