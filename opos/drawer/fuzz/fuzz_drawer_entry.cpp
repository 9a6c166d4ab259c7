// The CashDrawer device entry as the registry hands it over: any texts for its values, the
// per-user port record included; then the pulse built from what was read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "opos/drawer/drawer_settings.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;

// Stands in for the registry with two independent sources. A name missing from `machine` gives
// nullopt while a stored empty text gives "", so the reader meets both cases. UserValue ignores
// the name it is asked for and gives the same text, or nothing, to every request.
class FuzzedEntry : public DeviceEntrySource {
 public:
  std::map<std::string, std::string, std::less<>> machine;
  std::optional<std::string> user;

  std::optional<std::string> MachineValue(std::string_view name) const override {
    const auto found = machine.find(name);
    if (found == machine.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> UserValue(std::string_view) const override { return user; }
};

constexpr const char* kNames[] = {"Port", "OnTimer", "OffTimer", "CapStatus", "DrawerNo",
                                  "DeviceName", "Protocol", "ID", "DrawerOpenTimeout"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  FuzzedEntry entry;
  // One bool per name decides whether the value exists at all, so any subset of the nine can be
  // absent; those present hold at most 300 characters.
  for (const char* name : kNames) {
    if (input.ConsumeBool()) entry.machine[name] = input.ConsumeRandomLengthString(300);
  }
  if (input.ConsumeBool()) entry.user = input.ConsumeRandomLengthString(300);

  const DrawerEntryReading reading = ReadDrawerEntry(entry);
  const CDrawerSettings& settings = reading.settings;
  // Whatever the texts were, the reading must already be narrowed to these values.
  Check(settings.DrawerNo == "1" || settings.DrawerNo == "2");
  Check(reading.capStatus == 0 || reading.capStatus == 1);
  const auto pulse = DrawerPulse(settings.DrawerNo, settings.OnTimer, settings.OffTimer);
  // ESC p is 0x1B 0x70 and the third byte counts connectors from zero: DrawerNo "2" gives 1, "1"
  // gives 0.
  Check(pulse[0] == 0x1B && pulse[1] == 0x70 && pulse[2] == (settings.DrawerNo == "2" ? 1 : 0));
  return 0;
}
