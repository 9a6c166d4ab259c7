// The output requests of CCommDevice: queueing, taking the next one, kept unsent data and
// the stored NV memory size.
#include "opos/link/c_comm_device.h"
#include "opos/link/request_completion.h"

namespace rz::opos {

std::int32_t CCommDevice::AddOutputRequest(std::unique_ptr<COutputRequest> request, bool normalQueue) {
  if (PortHandle() == nullptr) return 0;
  const std::int32_t id = queues_.Add(std::move(request), normalQueue);
  if (dataReady_ != nullptr) SetEvent(dataReady_);
  return id;
}

// A firmware item runs the whole update here, on the data-output thread; its request then
// goes on (with no data of its own) so that it completes as any other.
std::unique_ptr<COutputRequest> CCommDevice::GetNextOutputData(OutputOwner* last) {
  return TakeNextRequest(queues_, outputOwner_, last, dataReady_,
                         [this](const std::string& name) { DoUpdateFirmware(name); });
}

void CCommDevice::KeepUnsent(const std::uint8_t* data, std::size_t length) {
  keptData_.Set(std::vector<std::uint8_t>(data, data + length));
}

void CCommDevice::DiscardKeptData() { keptData_.Set({}); }

void CCommDevice::ClearNvramSize() {
  nvramSize_.Set({});
  log_.Info("NVRAMサイズ確保領域初期化");
}

std::string CCommDevice::GetNvramSize() const {
  std::string size = nvramSize_.Get();
  log_.Info(LogText("取得したNVRAMサイズ = %s", size.c_str()));
  return size;
}

void CCommDevice::OnPowerBroadcast(int suspending) {
  log_.Info(suspending ? "サスペンド・スタンバイ状態へ遷移しました。" : "サスペンド・スタンバイ状態から復帰しました。");
  suspended_.Set(suspending ? 1 : 0);
}

}  // namespace rz::opos
