// The link seam: the printer link plugs its enable sequence in here.
#include "opos/service/device_link.h"

#include "opos/service/c_pos_printer.h"

namespace rz::opos {
namespace {

class UnavailableDeviceLink final : public DeviceLink {
 public:
  explicit UnavailableDeviceLink(CPOSPrinter& owner) : owner_(owner) {}

  bool InitializeLanLibrary() override { return false; }
  bool FreeLanLibrary() override { return true; }
  std::int32_t Open() override {
    owner_.WriteLog(kLogError, "  The printer port cannot be opened: no printer link in this build", kKindError);
    return OPOS_E_FAILURE;
  }
  std::int32_t Start() override { return OPOS_E_FAILURE; }
  void Close() override {}
  void OnSuspend(bool) override {}
  std::int32_t RestorePrinter(std::int32_t, std::int32_t) override { return 0; }

 private:
  CPOSPrinter& owner_;
};

}  // namespace

std::unique_ptr<DeviceLink> MakeDeviceLink(CPOSPrinter& owner) { return std::make_unique<UnavailableDeviceLink>(owner); }

}  // namespace rz::opos
