#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "opos/service/device_entry.h"

namespace rz::opos::testing {

// A device entry held in memory: values of the machine key and of the user key.
class FakeDeviceEntry : public DeviceEntrySource {
 public:
  std::map<std::string, std::string, std::less<>> machine;
  std::map<std::string, std::string, std::less<>> user;

  std::optional<std::string> MachineValue(std::string_view name) const override { return Find(machine, name); }
  std::optional<std::string> UserValue(std::string_view name) const override { return Find(user, name); }

 private:
  static std::optional<std::string> Find(const std::map<std::string, std::string, std::less<>>& values,
                                         std::string_view name) {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
};

}  // namespace rz::opos::testing
