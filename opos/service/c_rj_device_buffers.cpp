// The receipt station's transaction and rotate-print buffers: output collected while a
// transaction or a rotated print is open, sent (or discarded) when it ends.
#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {

long CRJDevice::BeginTransaction(long station) {
  if (station != kReceipt) return 0;
  if (transactionBlock_) return 1;
  transactionBlock_ = CreatePrintData(kReceipt);
  if (!transactionBlock_) return 2;
  transactionOpen_ = 1;
  return 0;
}

// Another station's items are not kept; the emptied block is freed either way.
long CRJDevice::AddTransactionData(long station, std::unique_ptr<CPrintData> block) {
  if (block && station == kReceipt && transactionBlock_) block->MoveItemsTo(*transactionBlock_);
  return 0;
}

long CRJDevice::EndTransaction(long station, long send, long asynchronous, long normalQueue, long* outputId) {
  if (station != kReceipt) return 0;
  if (transactionOpen_ == 0) return -1;
  transactionOpen_ = 0;
  if (send == 0) {
    DiscardTransaction(kReceipt);
    return 0;
  }
  return Send(std::move(transactionBlock_), asynchronous, normalQueue, outputId);
}

void CRJDevice::DiscardTransaction(long station) {
  if (station == kReceipt) transactionBlock_.reset();
}

long CRJDevice::BeginRotatePrint(long station, long rotationValue) {
  if (station != kReceipt) return 0;
  if (rotateBlock_) return 1;
  rotateBlock_ = CreatePrintData(kReceipt);
  if (!rotateBlock_) return 2;
  rotationValue_ = rotationValue;
  rotateOpen_ = 1;
  return 0;
}

long CRJDevice::AddRotateData(long station, std::unique_ptr<CPrintData> block) {
  if (block && station == kReceipt && rotateBlock_) block->MoveItemsTo(*rotateBlock_);
  return 0;
}

// A rotated print ended while a transaction is open joins the transaction, framed by the
// rotation items.
long CRJDevice::EndRotatePrint(long station, long send, long asynchronous, long normalQueue, long* outputId) {
  if (station != kReceipt || rotateOpen_ == 0) return 0;
  rotateOpen_ = 0;
  if (send == 0 || !rotateBlock_) {
    DiscardRotatePrint(kReceipt);
    return 0;
  }
  AddRotateBeginItems(*rotateBlock_, static_cast<std::int32_t>(rotationValue_));
  const std::int32_t spacing = owner_ != nullptr ? owner_->Properties().RecLineSpacing : 0;
  AddPageEndFeedAlt(*rotateBlock_, spacing);
  if (transactionOpen_ != 0) return AddTransactionData(kReceipt, std::move(rotateBlock_));
  return Send(std::move(rotateBlock_), asynchronous, normalQueue, outputId);
}

void CRJDevice::DiscardRotatePrint(long station) {
  if (station == kReceipt) rotateBlock_.reset();
}

}  // namespace rz::opos
