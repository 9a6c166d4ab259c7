// The receipt station's bar codes: blocks for PrintBarCode and the bar-code escape's view of
// the station while print data is tokenized.
#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/translate/barcode_builder.h"
#include "opos/translate/block_items.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {

// The item holds no bytes and carries -1 as its number; BuildBarcode puts it in the block ahead of
// the bar code item.
void CRJDevice::AddSettingHeader(CPrintData& block) { AppendItem(block, kItemSettingHeader, -1, {}); }

// The bytes are moved into the item, so the block owns the finished command.
void CRJDevice::AddBarcodeItem(CPrintData& block, std::vector<std::uint8_t> bytes, std::int32_t number) {
  AppendItem(block, kItemBarcode, number, std::move(bytes));
}

// A sideways bar code of PrintBarCode goes into the open rotated print, so it is framed as
// part of it; otherwise it frames its own page.
std::unique_ptr<CPrintData> CRJDevice::BuildBarcode(long station, const BarcodeRequest& request,
                                                    std::int32_t maximumWidth, std::int32_t recLineWidth,
                                                    long* result, bool capRec2Color, std::int32_t recLineSpacing) {
  BarcodeStation values;
  values.maximumWidth = maximumWidth;
  values.recLineWidth = recLineWidth;
  values.recLineSpacing = recLineSpacing;
  values.capRec2Color = capRec2Color;
  values.turned180 = upsideDown_ != 0;
  // Taken from the owner's currentRotation property, while the escape setup below goes by
  // rotateOpen_. Without an owner the bar code counts as standing outside a rotated print.
  values.insideRotatePrint = owner_ != nullptr && IsSideways(owner_->Properties().currentRotation);
  values.qrErrorLevel = static_cast<std::int32_t>(qrErrorLevel_);
  values.microQrErrorLevel = static_cast<std::int32_t>(microQrErrorLevel_);
  // The command is built before any block exists, so a refused request leaves nothing to undo. A
  // refusal and a failed block creation both return null; only *result tells them apart, and
  // callers may pass null for it.
  auto command = opos::BuildBarcode(request, values);
  if (!command) {
    if (result != nullptr) *result = kBarcodeRefused;
    return nullptr;
  }
  auto block = CreatePrintData(station);
  if (!block) {
    if (result != nullptr) *result = kBarcodeNoBlock;
    return nullptr;
  }
  AddSettingHeader(*block);
  AddBarcodeItem(*block, std::move(command->bytes), command->itemNumber);
  if (result != nullptr) *result = 0;
  return block;
}

// Gathers what the bar-code escape checks and builds with while TranslatePrintData tokenizes.
// Without an owner, the unit conversion, widths, spacing, colour and rotation keep the defaults of
// a fresh setup.
BarcodeEscapeSetup CRJDevice::MakeBarcodeEscapeSetup() {
  BarcodeEscapeSetup setup;
  if (owner_ != nullptr) {
    const PrinterProperties& properties = owner_->Properties();
    const CPOSPrinter* owner = owner_;
    // The conversion captures the owner's pointer and asks it at call time, so the setup must not
    // be used after the service object is gone.
    setup.checks.toDots = [owner](std::int32_t value) {
      return static_cast<std::int32_t>(owner->ConvertToDots(value));
    };
    setup.checks.recLineWidth = properties.RecLineWidth;
    setup.checks.capRec2Color = properties.CapRec2Color != 0;
    setup.checks.currentRotation = properties.currentRotation;
    setup.station.recLineWidth = properties.RecLineWidth;
    setup.station.recLineSpacing = properties.RecLineSpacing;
    setup.station.capRec2Color = properties.CapRec2Color != 0;
  }
  // Missing settings count as PDF417 being off, as does any text other than exactly "1".
  setup.checks.pdf417Enabled = settings_ != nullptr && settings_->func2DBarcode == "1";
  setup.checks.insideRotatePrint = rotateOpen_ != 0;
  setup.station.turned180 = upsideDown_ != 0;
  setup.station.qrErrorLevel = static_cast<std::int32_t>(qrErrorLevel_);
  setup.station.microQrErrorLevel = static_cast<std::int32_t>(microQrErrorLevel_);
  // Points at the device's own alignment code, the same one TranslatePrintData gives the
  // tokenizer, so both work on one value and the setup must not outlive the device.
  setup.alignment = &alignmentCode_;
  return setup;
}

}  // namespace rz::opos
