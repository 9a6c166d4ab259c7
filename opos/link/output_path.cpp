// The output requests of CCommDevice: queueing, taking the next one, kept unsent data and
// the stored NV memory size.
#include "opos/link/c_comm_device.h"

namespace rz::opos {

std::int32_t CCommDevice::AddOutputRequest(std::unique_ptr<COutputRequest> request, bool normalQueue) {
  if (PortHandle() == nullptr) return 0;
  const std::int32_t id = queues_.Add(std::move(request), normalQueue);
  if (dataReady_ != nullptr) SetEvent(dataReady_);
  return id;
}

std::unique_ptr<COutputRequest> CCommDevice::GetNextOutputData(OutputOwner* last) {
  bool idle = false;
  auto request = queues_.TakeNext([&] {
    if (outputOwner_ != nullptr) outputOwner_->SetStateIdle();
    idle = true;
  });
  if (idle) {
    if (last != nullptr) last->PostWhenIdle();
    if (dataReady_ != nullptr) {
      WaitForSingleObject(dataReady_, 1);
      ResetEvent(dataReady_);
    }
    return nullptr;
  }
  // A firmware item runs the whole update here, on the data-output thread; its request then
  // goes on (with no data of its own) so that it completes as any other.
  bool firmware = false;
  const auto update = [this, &firmware](const std::string& name) {
    firmware = true;
    DoUpdateFirmware(name);
  };
  if (!OutputQueues::PrepareBytes(*request, update) && !firmware) return nullptr;
  return request;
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
