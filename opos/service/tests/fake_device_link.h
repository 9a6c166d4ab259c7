#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "opos/service/c_pos_printer.h"
#include "opos/service/device_link.h"

namespace rz::opos::testing {

// A link whose port always opens: what the service object asks of it is counted, and its
// answers can be set. `owner` is set once the service object exists.
class FakeDeviceLink final : public DeviceLink {
 public:
  struct Record {
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<int> restores{0};
    std::atomic<int> suspends{0};
    std::atomic<int> resumes{0};
    std::int32_t openResult = 0;
    std::int32_t startResult = 0;
    bool lanLibrary = true;
  };

  explicit FakeDeviceLink(std::shared_ptr<Record> record) : record_(std::move(record)) {}

  bool InitializeLanLibrary() override { return record_->lanLibrary; }
  bool FreeLanLibrary() override { return true; }
  std::int32_t Open() override {
    ++record_->opens;
    if (record_->openResult == 0 && owner != nullptr) owner->PrepareEnable();
    return record_->openResult;
  }
  std::int32_t Start() override { return record_->startResult; }
  void Close() override { ++record_->closes; }
  void OnSuspend(bool suspending) override { ++(suspending ? record_->suspends : record_->resumes); }
  std::int32_t RestorePrinter(std::int32_t, std::int32_t) override {
    ++record_->restores;
    return 0;
  }

  CPOSPrinter* owner = nullptr;

 private:
  std::shared_ptr<Record> record_;
};

// A service object in this process on the fake link.
inline std::unique_ptr<CPOSPrinter> MakePrinterOnFakeLink(const std::shared_ptr<FakeDeviceLink::Record>& record) {
  auto link = std::make_unique<FakeDeviceLink>(record);
  FakeDeviceLink* raw = link.get();
  auto printer = std::make_unique<CPOSPrinter>(std::move(link));
  raw->owner = printer.get();
  return printer;
}

}  // namespace rz::opos::testing
