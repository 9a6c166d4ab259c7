#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "test_control_object.h"

namespace rz::opos::testing {

// A service object on a fake link with a logged device entry of its own, driven through
// the generic property operations as the control object drives it.
class PropertyTest : public ::testing::Test {
 protected:
  using Values = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override;
  void TearDown() override;

  // A device entry with these values (and the log settings) for the next Open.
  void UseEntry(const std::string& modelText, Values values);
  void Open();
  void OpenAndClaim();
  void OpenClaimAndEnable();

  long Read(long index) { return printer->GetPropertyNumber(index); }
  std::string ReadText(long index) { return printer->GetPropertyString(index); }
  // Writes and answers the ResultCode the write left.
  long Write(long index, long value);
  long ResultCode() const { return printer->Properties().ResultCode; }

  // The log lines written since the last call, without their time stamps.
  std::vector<std::string> NewLogLines();

  TempFolder folder{"rz_so_props"};
  std::unique_ptr<DeviceEntryKey> key;
  std::shared_ptr<FakeDeviceLink::Record> link = std::make_shared<FakeDeviceLink::Record>();
  std::unique_ptr<CPOSPrinter> printer;
  TestControlObject* control = nullptr;

 private:
  std::size_t logLinesSeen_ = 0;
};

}  // namespace rz::opos::testing
