// RotatePrint, TransactionPrint and the page-mode methods of CPOSPrinter. Rotation and
// transactions work on the receipt station's buffers and rotation fields; page mode, ruled
// lines and statistics are not supported (106 once claimed and enabled).
#include <iterator>

#include "opos/link/error_types.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/method_checks.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

constexpr long kReceipt = CRJDevice::kReceipt;
constexpr long kRotateNormal = 0x0001;
constexpr long kTransactionBegin = 11;
constexpr long kTransactionPrint = 12;
constexpr long kKeep = -1;  // the field stays as it is

// What one Rotation value does to the rotation fields; refused (106) while a rotated print
// is open or output is upside down, unless it is the normal rotation.
struct RotationChange {
  long rotation;
  long currentRotation;
  long upsideDown;
  long bitmapRotated;
  long bitmapDirection;  // 0 right, 1 left
  long bitmapUpsideDown;
};

constexpr RotationChange kRotationChanges[] = {
    {0x0001, 1, 0, 0, kKeep, 0},
    {0x0101, kKeep, 0, kKeep, kKeep, kKeep},
    {0x0102, kKeep, 0, kKeep, kKeep, kKeep},
    {0x0103, kKeep, 1, kKeep, kKeep, kKeep},
    {0x1101, 0x0101, 0, kKeep, kKeep, kKeep},
    {0x1102, 0x0102, 0, kKeep, kKeep, kKeep},
    {0x1103, 0x0103, 1, kKeep, kKeep, kKeep},
    {0x2101, kKeep, 0, 1, 0, 0},
    {0x2102, kKeep, 0, 1, 1, 0},
    {0x2103, kKeep, 1, 0, kKeep, 1},
    {0x3101, 0x0101, 0, 1, 0, 0},
    {0x3102, 0x0102, 0, 1, 1, 0},
    {0x3103, 0x0103, 1, 0, kKeep, 1},
};

const RotationChange* FindRotationChange(long rotation) {
  for (const RotationChange& change : kRotationChanges) {
    if (change.rotation == rotation) return &change;
  }
  return nullptr;
}

template <class Setter>
void SetUnlessKept(long value, Setter set) {
  if (value != kKeep) set(value);
}

// The low byte of a rotation value: 1 right 90, 2 left 90, 3 rotate 180.
long Turn(long rotation) { return rotation & 0xFF; }

}  // namespace

long CPOSPrinter::RotatePrint(long station, long rotation) {
  constexpr std::string_view kName = "CPOSPrinter::RotatePrint";
  EnterMethod(kName, {{"Station", station}, {"Rotation", rotation}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (const long changed = ChangeRotation(rotation); changed != OPOS_SUCCESS) return ExitMethod(changed, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  return ExitMethod(DoRotatePrint(rotation), kName);
}

long CPOSPrinter::ChangeRotation(long rotation) {
  const RotationChange* change = FindRotationChange(rotation);
  if (change == nullptr) return OPOS_E_ILLEGAL;
  if (rotation != kRotateNormal && (station_->IsRotateOpen() || station_->UpsideDown() != 0)) return OPOS_E_ILLEGAL;
  SetUnlessKept(change->currentRotation, [this](long v) { properties_.currentRotation = v; });
  SetUnlessKept(change->upsideDown, [this](long v) { station_->SetUpsideDown(v); });
  SetUnlessKept(change->bitmapRotated, [this](long v) { station_->SetBitmapRotated(v); });
  SetUnlessKept(change->bitmapDirection, [this](long v) { station_->SetBitmapRotationDirection(v); });
  SetUnlessKept(change->bitmapUpsideDown, [this](long v) { station_->SetBitmapUpsideDown(v); });
  return OPOS_SUCCESS;
}

long CPOSPrinter::DoRotatePrint(long rotation) {
  if (rotation == kRotateNormal) {
    if (station_->IsRotateOpen()) {
      long outputId = 0;
      const long ended = station_->EndRotatePrint(kReceipt, 1, properties_.AsyncMode, 1, &outputId);
      return FinishEndedOutput(ended, outputId);
    }
    return SendUpsideDownBlock(false);
  }
  if (Turn(rotation) == 3) return SendUpsideDownBlock(true);
  const long direction = Turn(rotation) == 2 ? 1 : 0;
  long begun = station_->BeginRotatePrint(kReceipt, direction);
  if (begun == 1) {
    station_->EndRotatePrint(kReceipt, 0, 0, 0, nullptr);
    begun = station_->BeginRotatePrint(kReceipt, direction);
  }
  return begun == 0 ? OPOS_SUCCESS : OPOS_E_FAILURE;
}

// Upside-down on, or (after a setting header) off, through the buffers like print data.
long CPOSPrinter::SendUpsideDownBlock(bool upsideDown) {
  auto block = station_->CreatePrintData(kReceipt);
  if (!block) return OPOS_E_FAILURE;
  if (!upsideDown) CRJDevice::AddSettingHeader(*block);
  AddUpsideDownItem(*block, upsideDown);
  return MapSendResult(SendPrintData(kReceipt, std::move(block), 1, 1));
}

// The result of ending a buffer: a request the link refused fails (111) like any refused
// print; one queued asynchronously takes the OutputID and makes the device busy. Output
// that went into an open transaction queued nothing and changes neither.
long CPOSPrinter::FinishEndedOutput(std::int32_t ended, long outputId) {
  if (ended == CRJDevice::kRefused) return MapSendResult(ended);
  if (ended == 0 && properties_.AsyncMode && outputId != 0) {
    properties_.OutputID = static_cast<PrinterProperties::Long>(outputId);
    SetState(OPOS_S_BUSY);
  }
  return MapSendResult(ended);
}

long CPOSPrinter::TransactionPrint(long station, long control) {
  constexpr std::string_view kName = "CPOSPrinter::TransactionPrint";
  EnterMethod(kName, {{"Station", station}, {"Control", control}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (control != kTransactionBegin && control != kTransactionPrint) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  return ExitMethod(control == kTransactionBegin ? BeginTransactionPrint() : EndTransactionPrint(), kName);
}

// A new transaction replaces an open one and ends any rotation: an open rotated print is
// dropped and an upside-down rotation is switched off at the start of the transaction.
long CPOSPrinter::BeginTransactionPrint() {
  long begun = station_->BeginTransaction(kReceipt);
  if (begun == 1) {
    station_->EndTransaction(kReceipt, 0, 0, 0, nullptr);
    begun = station_->BeginTransaction(kReceipt);
  }
  // Without a buffer the output that follows would print at once.
  if (begun != 0) return OPOS_E_FAILURE;
  if (station_->IsRotateOpen()) {
    station_->EndRotatePrint(kReceipt, 0, 0, 0, nullptr);
    properties_.currentRotation = 1;
    station_->SetBitmapRotated(0);
  }
  if (station_->UpsideDown() != 0) {
    SendUpsideDownBlock(false);
    properties_.currentRotation = 1;
    station_->SetUpsideDown(0);
    station_->SetBitmapUpsideDown(0);
  }
  return OPOS_SUCCESS;
}

long CPOSPrinter::EndTransactionPrint() {
  if (station_->IsRotateOpen() || station_->UpsideDown() != 0) RotatePrint(kReceipt, kRotateNormal);
  if (!station_->IsTransactionOpen()) return OPOS_SUCCESS;
  long outputId = 0;
  const long ended = station_->EndTransaction(kReceipt, 1, properties_.AsyncMode, 1, &outputId);
  return FinishEndedOutput(ended, outputId);
}

long CPOSPrinter::ClearPrintArea() { return UnsupportedMethod("CPOSPrinter::ClearPrintArea"); }

long CPOSPrinter::PageModePrint(long control) {
  return UnsupportedMethod("CPOSPrinter::PageModePrint", {{"Control", control}});
}

long CPOSPrinter::DrawRuledLine(long station, const std::string& positionList, long lineDirection, long lineWidth,
                                long lineStyle, long lineColor) {
  return UnsupportedMethod("CPOSPrinter::DrawRuledLine", {{"Station", station},
                                                          {"PositionList", positionList},
                                                          {"LineDirection", lineDirection},
                                                          {"LineWidth", lineWidth},
                                                          {"LineStyle", lineStyle},
                                                          {"LineColor", lineColor}});
}

}  // namespace rz::opos
