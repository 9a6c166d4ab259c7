// RecLineSpacing from the device entry is held to what the one-byte spacing command carries.
#include <gtest/gtest.h>

#include <string>

#include "fake_device_entry.h"
#include "opos/service/load_device_settings.h"

namespace rz::opos {
namespace {

TEST(EntryLineSpacingTest, HeldWithinOneByte) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"30", 30}, {"0", 0}, {"255", 255}, {"256", 255}, {"286", 255}, {"99999999999", 255}, {"-1", 0}, {"-300", 0},
  };
  for (const auto& [text, dots] : cases) {
    testing::FakeDeviceEntry entry;
    entry.machine["RecLineSpacing"] = text;
    CPrinterSettings settings;
    settings.portInterface = PortInterface::Usb;
    const DeviceEntryReading reading = LoadDeviceSettings(settings, entry, "key", "RZ240USBPRT");
    EXPECT_EQ(reading.properties.recLineSpacing, dots) << text;
  }
}

}  // namespace
}  // namespace rz::opos
