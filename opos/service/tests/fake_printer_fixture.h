#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "opos/translate/item_codes.h"
#include "test_control_object.h"

namespace rz::opos::testing {

// A serial service object on a link that queues nothing: output that gets past the buffers
// is refused (111), output that goes into an open transaction is kept there.
class FakePrinterTest : public ::testing::Test {
 public:
  enum class Stage { Opened, Claimed, Enabled };

 protected:

  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
  }
  void TearDown() override {
    printer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
  }

  void Bring(Stage stage, const char* model = "RZ240SER") {
    key = std::make_unique<DeviceEntryKey>(model, std::vector<std::pair<std::string, std::string>>{});
    printer = MakePrinterOnFakeLink(link);
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    if (stage == Stage::Opened) return;
    ASSERT_EQ(printer->ClaimDevice(0), OPOS_SUCCESS);
    if (stage == Stage::Claimed) return;
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    ASSERT_EQ(printer->GetDeviceEnabled(), 1);
  }
  void SetAsync() {
    printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
    ASSERT_EQ(printer->Properties().AsyncMode, 1);
  }
  CRJDevice& Station() { return *printer->Station(); }

  // The codes of the open transaction's items, in order; empty when none is open.
  std::vector<std::int32_t> TransactionCodes() {
    std::vector<std::int32_t> codes;
    if (const CPrintData* block = Station().TransactionData()) {
      for (const auto& item : block->items) codes.push_back(item.code);
    }
    return codes;
  }
  // The bytes of the first item with `code` in the open transaction; empty when none.
  std::vector<std::uint8_t> TransactionItemBytes(std::int32_t code) {
    if (const CPrintData* block = Station().TransactionData()) {
      for (const auto& item : block->items) {
        if (item.code == code) return item.data;
      }
    }
    return {};
  }

  std::shared_ptr<FakeDeviceLink::Record> link = std::make_shared<FakeDeviceLink::Record>();
  TestControlObject* control = nullptr;
  std::unique_ptr<DeviceEntryKey> key;
  std::unique_ptr<CPOSPrinter> printer;
};

}  // namespace rz::opos::testing
