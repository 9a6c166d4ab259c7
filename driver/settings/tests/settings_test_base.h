/*
 * Gives derived tests freshly loaded driver data together with the texts and INI values it is used
 * with; `data` is null until SetUp has run.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "default_devmode.h"
#include "driver_data.h"
#include "rz240_fixture.h"

namespace rz::driver {

// The RZ240 fixtures loaded, and a default DEVMODE built from them.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    data = DriverData::Load(fixtures::Rz240DataFile(), texts, &error);
    // A fatal failure here skips the test body, so Defaults can dereference `data` unchecked.
    ASSERT_TRUE(data) << error;
  }
  DriverDevMode Defaults(const CustomPaperList& customs = {}) const {
    DriverDevMode dev;
    BuildDefaultDevMode(dev, u"RZ240", *data, ini, &texts, customs);
    return dev;
  }

  fixtures::TableStrings texts{fixtures::Rz240Texts()};
  fixtures::TableIni ini{fixtures::Rz240Ini()};
  std::unique_ptr<DriverData> data;
};

}  // namespace rz::driver
