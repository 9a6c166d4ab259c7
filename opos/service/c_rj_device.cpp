// The receipt station: output to the link, the recovery and the events it forwards.
#include "opos/service/c_rj_device.h"

#include <windows.h>

#include <cstdlib>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/output_request.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/hidden_window.h"
#include "opos/translate/line_width.h"

namespace rz::opos {
namespace {

// A missing owner or settings object leaves the defaults of LineWidthSettings in place. atoi gives
// 0 for a spacing text that is empty or does not begin with a number.
LineWidthSettings LineWidthSettingsOf(const CPOSPrinter* owner, const CPrinterSettings* settings) {
  LineWidthSettings values;
  if (owner != nullptr) values.characterSet = owner->Properties().CharacterSet;
  if (settings != nullptr) {
    values.japanese = UsesJapaneseLanguage(*settings);
    values.ankCharsSpacing = std::atoi(settings->ankCharsSpacing.c_str());
  }
  return values;
}

// Runs what has been posted to the service object's own window, when the calling thread owns
// it: the error event of an asynchronous request reaches the application this way, and the
// data-output thread, which waits for its answer, goes on to the caller's request.
void DispatchOwnWindowMessages(HWND window) {
  // A null window must stop here, because PeekMessageA with a null handle would take messages of
  // every window of the thread. On a thread that does not own the window there is nothing this
  // call could fetch.
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  MSG message;
  while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

CRJDevice::CRJDevice(CPOSPrinter* owner, CPrinterSettings* settings, CCommDevice* serialLink,
                     CCommDeviceLAN* lanLink)
    : owner_(owner), serialLink_(serialLink), lanLink_(lanLink), settings_(settings) {
  TakeTranslationValues();
}

CRJDevice::~CRJDevice() {
  DiscardTransaction(kReceipt);
  DiscardRotatePrint(kReceipt);
}

// Without settings the device counts as serial.
bool CRJDevice::UsesLan() const { return settings_ != nullptr && settings_->IsLan(); }

std::unique_ptr<CPrintData> CRJDevice::CreatePrintData(long station) {
  // The opos:: qualifier is needed: inside the class the plain name finds this member and hides
  // the free function.
  return opos::CreatePrintData(static_cast<std::int32_t>(station), this, &CRJDevice::TranslateCallback);
}

// The answer 0 covers both a refusal and a link that is not there; in the latter case the request
// is destroyed on return. Send turns 0 into kRefused.
std::int32_t CRJDevice::Queue(std::unique_ptr<COutputRequest> request, bool normalQueue) {
  if (UsesLan()) return lanLink_ != nullptr ? lanLink_->AddOutputRequest(std::move(request), normalQueue) : 0;
  return serialLink_ != nullptr ? serialLink_->AddOutputRequest(std::move(request), normalQueue) : 0;
}

std::int32_t CRJDevice::Send(std::unique_ptr<CPrintData> block, long asynchronous, long normalQueue,
                             long* outputId) {
  if (!block) return kRefused;
  // Measuring has to come before the block is moved into the request, since the local pointer is
  // empty after that.
  MeasureLineWidth(block->items, LineWidthSettingsOf(owner_, settings_));
  TakeTranslationValues();
  auto request = std::make_unique<COutputRequest>();
  request->block = std::move(block);
  request->clearable = true;
  if (asynchronous != 0) {
    request->kind = kNotifyAsync;
    request->wantsCompletion = true;
    request->serviceObject = output_;
    request->message = ServiceMessages::Get().dataSendComplete;
    const std::int32_t id = Queue(std::move(request), normalQueue != 0);
    if (id == 0) return kRefused;
    if (outputId != nullptr) *outputId = id;
    return 0;
  }
  auto slot = std::make_shared<ResultSlot>();
  request->kind = kNotifySync;
  // The slot now has two holders, this call and the request. AwaitResult takes it by reference and
  // so adds none, which lets it read a count of 1 as the request being gone. Keeping another copy
  // here would break that test.
  request->slot = slot;
  const std::int32_t id = Queue(std::move(request), normalQueue != 0);
  if (id == 0) return kRefused;
  // The OutputID is stored before the wait, so the caller gets it even when the request later
  // fails.
  if (outputId != nullptr) *outputId = id;
  return AwaitResult(slot, id);
}

OutputQueues* CRJDevice::LinkQueues() {
  if (UsesLan()) return lanLink_ != nullptr ? &lanLink_->Queues() : nullptr;
  return serialLink_ != nullptr ? &serialLink_->Queues() : nullptr;
}

std::int32_t CRJDevice::AwaitResult(const std::shared_ptr<ResultSlot>& slot, std::int32_t outputId) {
  const HWND window = owner_ != nullptr ? owner_->WindowHandle() : nullptr;
  for (;;) {
    std::int32_t value = slot->Value();
    if (value != ResultSlot::kPending) return value;
    if (slot.use_count() == 1) {
      // The result is read a second time because the link may store it and let go of the request
      // between the first read and the count. If it stores 0 just then, this read returns 0
      // instead of reporting a dropped request.
      value = slot->Value();
      return value != ResultSlot::kPending ? value : kErrorRequestDropped;
    }
    DispatchOwnWindowMessages(window);
    if (owner_ != nullptr && owner_->ErrorHeldByFrozenEvents()) {
      OutputQueues* queues = LinkQueues();
      // Withdraw can answer false; the loop then keeps waiting for the result as before.
      if (queues != nullptr && queues->Withdraw(outputId)) {
        owner_->WriteLog(kLogError, "  An error event waits on frozen events: the request is taken back", kKindError);
        return kErrorRequestWithdrawn;
      }
    }
    // The short limit brings the loop round even when no result arrives, so that window messages,
    // frozen events and a dropped request are noticed.
    slot->WaitFor(std::chrono::milliseconds(1));  // wakes at once when the result is stored
  }
}

void CRJDevice::ClearOutput() {
  // With LAN settings but no LAN link neither branch runs, and the serial link is left alone; the
  // buffers below are reset in either case.
  if (UsesLan() && lanLink_ != nullptr) {
    lanLink_->ClearOutput();
    lanLink_->Queues().ClearWaitQueue();
  } else if (!UsesLan() && serialLink_ != nullptr) {
    serialLink_->ClearOutput();
    serialLink_->Queues().ClearWaitQueue();
  }
  EndTransaction(kReceipt, 0, 0, 0, nullptr);
  EndRotatePrint(kReceipt, 0, 0, 0, nullptr);
  SetCarriedUpsideDown(0);
}

// A missing link answers 1. The flags reach only the LAN link; the serial one takes just the mode.
std::int32_t CRJDevice::RestorePrinter(std::int32_t mode, std::int32_t flags) {
  if (UsesLan()) return lanLink_ != nullptr ? lanLink_->RestorePrinter(mode, flags, 0) : 1;
  return serialLink_ != nullptr ? serialLink_->RestorePrinter(mode) : 1;
}

void CRJDevice::FireStatusUpdate(std::int32_t internalCode) {
  if (owner_ != nullptr) owner_->FireStatusUpdate(internalCode);
}

void CRJDevice::FireDirectIOEvent(const std::uint8_t* byte) {
  if (owner_ != nullptr && byte != nullptr) owner_->FireDirectIOEvent(*byte);
}

}  // namespace rz::opos
