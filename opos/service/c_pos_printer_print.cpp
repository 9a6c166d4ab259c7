// The print methods of CPOSPrinter on the receipt station and the two helpers through which
// every print path hands a finished block to it.
#include <string>

#include "opos/link/error_types.h"
#include "opos/service/binary_conversion.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/method_checks.h"
#include "opos/translate/barcode_checks.h"
#include "opos/translate/barcode_symbology.h"
#include "opos/translate/data_validation.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

// Turns print requests into blocks for the receipt station and decides where each block goes. A
// method checks its arguments and the device state, has the station translate or build a block,
// and passes it to SendPrintData. That puts it into the open transaction, into the open rotated
// print or, through QueueOutput, on the station's queue. PrintImmediate goes around this and sends
// directly. Link results become OPOS codes in MapSendResult, which also sets ResultCodeExtended.
constexpr long kReceipt = CRJDevice::kReceipt;

// A view, not a copy: the text must stay alive as long as the span is used.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Exactly one of the four types at a time; a combination such as 3 is refused.
bool IsMarkFeedType(long type) { return type == 1 || type == 2 || type == 4 || type == 8; }

// PrintBarCode's argument checks before busy and error: the symbology, the least height and
// width, the alignment (a position in dots within the line) and the text position.
bool ReadBarcodeArguments(const CPOSPrinter& printer, long symbology, long height, long width, long alignment,
                          long textPosition, BarcodeRequest& request) {
  // Height and width are tested here in the application's units; PrintBarCode converts them to
  // dots and tests them again.
  const auto mapped = MapOposSymbology(static_cast<std::int32_t>(symbology), printer.Settings().func2DBarcode == "1");
  if (!mapped || height < 1 || width < 1) return false;
  request.symbology = *mapped;
  // The named alignments are tried first; only a value that is none of them is read as a position.
  // With a RecLineWidth of 576, a position of 576 dots is accepted and 577 refused.
  if (const auto named = MapOposBarcodeAlignment(static_cast<std::int32_t>(alignment))) {
    request.alignment = *named;
  } else {
    const long dots = printer.ConvertToDots(alignment);
    if (dots < 0 || dots > printer.Properties().RecLineWidth) return false;
    request.alignment = static_cast<std::int32_t>(dots);
  }
  const auto text = MapOposTextPosition(static_cast<std::int32_t>(textPosition));
  if (!text) return false;
  request.textPosition = *text;
  return true;
}

}  // namespace

// Writes ResultCodeExtended on success as well, so the code of an earlier failure does not linger.
long CPOSPrinter::MapSendResult(std::int32_t sendResult) {
  const ResultCodes codes = MapErrorToResultCode(sendResult);
  properties_.ResultCodeExtended = codes.resultCodeExtended;
  return codes.resultCode;
}

long CPOSPrinter::PrintNormal(long station, const std::string& data) {
  constexpr std::string_view kName = "CPOSPrinter::PrintNormal";
  EnterMethod(kName, {{"Station", station}, {"Data", data}});
  // Decoded before the station and state checks, so undecodable data gives OPOS_E_ILLEGAL even on
  // a device that is not claimed.
  const auto bytes = DecodeBinaryConversion(data, properties_.BinaryConversion);
  if (!bytes) return ExitMethod(OPOS_E_ILLEGAL, kName);
  return ExitMethod(DoPrintNormal(station, *bytes, properties_.BinaryConversion != 0), kName);
}

long CPOSPrinter::DoPrintNormal(long station, std::span<const std::uint8_t> bytes, bool unchanged) {
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return checked;
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return checked;
  // Data that came through BinaryConversion skips the kanji and line-end passes, so its bytes are
  // not altered by them; plain text gets the passes the station asks for.
  const int passFlags = unchanged ? kSkipKanjiPass | kSkipLineEndPass : station_->TextPassFlags();
  auto block = station_->TranslatePrintData(kReceipt, bytes, passFlags, 0);
  if (!block) return OPOS_E_FAILURE;
  // Both flags are set, so the text joins an open rotated print first, else an open transaction,
  // else the queue.
  return MapSendResult(SendPrintData(kReceipt, std::move(block), 1, 1));
}

// Always synchronous on the immediate queue, past every buffer; OutputID stays as it is.
// While a transaction is open under a 180-degree rotation, the data goes out framed by
// upside-down on and off.
long CPOSPrinter::PrintImmediate(long station, const std::string& data) {
  constexpr std::string_view kName = "CPOSPrinter::PrintImmediate";
  EnterMethod(kName, {{"Station", station}, {"Data", data}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (const long checked = CheckIdle(*this, true); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  const auto bytes = DecodeBinaryConversion(data, properties_.BinaryConversion);
  if (!bytes) return ExitMethod(OPOS_E_ILLEGAL, kName);

  long outputId = 0;
  const auto sendUpsideDown = [&](bool upsideDown) -> long {
    auto block = station_->CreatePrintData(kReceipt);
    if (!block) return OPOS_E_FAILURE;
    AddUpsideDownItem(*block, upsideDown);
    // The OutputID that Send fills in is dropped here and for the data below, so the property
    // keeps the number of the last queued request.
    return MapSendResult(station_->Send(std::move(block), 0, 0, &outputId));
  };
  const bool framed = station_->IsTransactionOpen() && station_->UpsideDown() != 0;
  if (framed) {
    // If upside-down mode cannot be switched on, the data is not sent at all.
    if (const long begun = sendUpsideDown(true); begun != OPOS_SUCCESS) return ExitMethod(begun, kName);
  }
  auto block = station_->TranslatePrintData(kReceipt, *bytes, station_->TextPassFlags(), 1);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  long result = MapSendResult(station_->Send(std::move(block), 0, 0, &outputId));
  if (result == OPOS_SUCCESS && framed) result = sendUpsideDown(false);
  return ExitMethod(result, kName);
}

long CPOSPrinter::CutPaper(long percentage) {
  constexpr std::string_view kName = "CPOSPrinter::CutPaper";
  EnterMethod(kName, {{"Percentage", percentage}});
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (!properties_.CapRecPaperCut || percentage < 1 || percentage > 100) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // The cut is written as an escape sequence and goes through the same translation as printed
  // text: 50 gives ESC|50P.
  const std::string text = "\x1b|" + std::to_string(percentage) + "P";
  auto block = station_->TranslatePrintData(kReceipt, BytesOf(text), station_->TextPassFlags(), 0);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  // The rotate flag is 0, so a cut joins an open transaction but is not put into an open rotated
  // print.
  return ExitMethod(MapSendResult(SendPrintData(kReceipt, std::move(block), 0, 1)), kName);
}

long CPOSPrinter::MarkFeed(long type) {
  constexpr std::string_view kName = "CPOSPrinter::MarkFeed";
  EnterMethod(kName, {{"Type", type}});
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // A model without any feature flag has no mark feed, so every type is refused there.
  if (GetModelFeatureFlags() == 0 || !IsMarkFeedType(type)) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  auto block = station_->CreatePrintData(kReceipt);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  AddMarkFeed(*block, static_cast<std::int32_t>(type));
  return ExitMethod(MapSendResult(SendPrintData(kReceipt, std::move(block), 0, 1)), kName);
}

// Sends nothing and does not test for busy, so data can be checked while output is still running.
// The station returns its worst finding, which is then mapped to one result code.
long CPOSPrinter::ValidateData(long station, const std::string& data) {
  constexpr std::string_view kName = "CPOSPrinter::ValidateData";
  EnterMethod(kName, {{"Station", station}, {"Data", data}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  const auto bytes = DecodeBinaryConversion(data, properties_.BinaryConversion);
  if (!bytes) return ExitMethod(OPOS_E_ILLEGAL, kName);
  const long worst = station_->ValidateData(kReceipt, *bytes);
  return ExitMethod(ValidateDataResult(static_cast<int>(worst)), kName);
}

// A sideways bar code (RotatePrint's rotation, else RotateSpecial) is bounded by the page-mode
// area; one of RotatePrint's goes into its open rotated print.
long CPOSPrinter::PrintBarCode(long station, const std::string& data, long symbology, long height, long width,
                               long alignment, long textPosition) {
  constexpr std::string_view kName = "CPOSPrinter::PrintBarCode";
  EnterMethod(kName, {{"Station", station},
                      {"Data", data},
                      {"Symbology", symbology},
                      {"Height", height},
                      {"Width", width},
                      {"Alignment", alignment},
                      {"TextPosition", textPosition}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  BarcodeRequest request;
  // Argument errors are reported before busy or error, so the request may be only partly filled
  // when this fails; it is then dropped.
  if (!ReadBarcodeArguments(*this, symbology, height, width, alignment, textPosition, request)) {
    return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);

  const long rotation = properties_.currentRotation;
  const bool sideways = CRJDevice::IsSideways(rotation) || CRJDevice::IsSideways(properties_.RotateSpecial);
  const std::int32_t lineWidth = properties_.RecLineWidth;
  request.height = static_cast<std::int32_t>(ConvertToDots(height));
  request.width = static_cast<std::int32_t>(ConvertToDots(width));
  // Starts from the line width, the sideways flag and the two-colour capability. The same limit
  // goes to BuildBarcode below, so the check and the building agree.
  const std::int32_t widthLimit = PrintBarCodeWidthLimit(sideways, properties_.CapRec2Color != 0, lineWidth);
  if (!BarcodeSizeAccepted(request.symbology, request.height, request.width, sideways, lineWidth) ||
      request.width > widthLimit) {
    return ExitMethod(OPOS_E_ILLEGAL, kName);
  }
  // A currentRotation of 1 means RotatePrint has none in force, and RotateSpecial applies; any
  // other value takes precedence over RotateSpecial.
  const long rotationInForce = rotation != 1 ? rotation : properties_.RotateSpecial;
  request.rotation = BarcodeRotationFrom(static_cast<std::int32_t>(rotationInForce));
  const auto bytes = DecodeBinaryConversion(data, properties_.BinaryConversion);
  if (!bytes) return ExitMethod(OPOS_E_ILLEGAL, kName);
  // Points into bytes, which therefore has to live until BuildBarcode has returned.
  request.data = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());

  long status = 0;
  auto block = station_->BuildBarcode(kReceipt, request, widthLimit, lineWidth, &status,
                                      properties_.CapRec2Color != 0, properties_.RecLineSpacing);
  // A null block has two causes, told apart by status: a bar code the station refuses is the
  // caller's mistake, anything else a failure.
  if (!block) return ExitMethod(status == CRJDevice::kBarcodeRefused ? OPOS_E_ILLEGAL : OPOS_E_FAILURE, kName);
  // Looks at currentRotation alone. With a rotation of 1 and a sideways RotateSpecial, the size
  // limits above are the sideways ones, yet the block does not go into a rotated print.
  const long rotate = CRJDevice::IsSideways(rotation) ? 1 : 0;
  return ExitMethod(MapSendResult(SendPrintData(kReceipt, std::move(block), rotate, 1)), kName);
}

long CPOSPrinter::ClearOutput() {
  constexpr std::string_view kName = "CPOSPrinter::ClearOutput";
  EnterMethod(kName);
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // Busy is allowed, since clearing pending output is the purpose; only the error state is
  // refused, as OPOS_E_BUSY.
  if (GetState() == OPOS_S_ERROR) return ExitMethod(OPOS_E_BUSY, kName);
  station_->ClearOutput();
  // Purged after the station's output is cleared, so the events of the discarded requests go with
  // them.
  PurgeOutputEvents();
  return ExitMethod(OPOS_SUCCESS, kName);
}

// Takes the block by reference because it may decline it: on 1 the block has moved into the
// transaction, on 0 the caller still owns it and must place it elsewhere.
long CPOSPrinter::AddToTransaction(long station, std::unique_ptr<CPrintData>& block) {
  if (station != kReceipt || !station_->IsTransactionOpen()) return 0;
  station_->AddTransactionData(kReceipt, std::move(block));
  return 1;
}

long CPOSPrinter::SendPrintData(long station, std::unique_ptr<CPrintData> block, long rotate, long transaction) {
  const bool rotateOpen = station_->IsRotateOpen();
  // With both buffers open, a block with rotate set skips the transaction and goes to the rotated
  // print below, while one with rotate 0 goes into the transaction. Testing the flags first
  // matters, as AddToTransaction moves the block when it accepts it.
  if (transaction != 0 && (!rotateOpen || rotate == 0) && AddToTransaction(station, block) == 1) return 0;
  if (rotateOpen && rotate != 0) return station_->AddRotateData(station, std::move(block));
  // Past both buffers: a block that is not part of the rotated print goes out as it stands.
  return QueueOutput(std::move(block), properties_.AsyncMode);
}

// Every queued request takes an OutputID, synchronous ones too; asynchronous output makes
// the device busy until the link has worked its queues off.
long CPOSPrinter::SendRawData(long station, std::unique_ptr<CPrintData> block, long asynchronous) {
  // Unlike SendPrintData, there are no flags: an open transaction takes the block even if a
  // rotated print is open too, and the rotated print comes second.
  if (AddToTransaction(station, block) == 1) return 0;
  if (station_->IsRotateOpen()) return station_->AddRotateData(station, std::move(block));
  return QueueOutput(std::move(block), asynchronous);
}

long CPOSPrinter::QueueOutput(std::unique_ptr<CPrintData> block, long asynchronous) {
  long outputId = 0;
  const std::int32_t result = station_->Send(std::move(block), asynchronous, 1, &outputId);
  // A refused block leaves OutputID and the state as they were. Any other result, an error code
  // included, records the number.
  if (result == CRJDevice::kRefused) return result;
  properties_.OutputID = static_cast<PrinterProperties::Long>(outputId);
  if (asynchronous != 0) SetState(OPOS_S_BUSY);
  return result;
}

// Reduces the outcome to three codes: success, OPOS_E_NOHARDWARE, or OPOS_E_TIMEOUT for everything
// else, including a block that could not be created.
long CPOSPrinter::SendInitializeCommand() {
  auto block = station_->CreatePrintData(kReceipt);
  if (!block) return OPOS_E_TIMEOUT;
  if (settings_.IsUsb()) {
    AddInitCommandUsb(*block);
  } else {
    AddInitializeCommand(*block, UsesJapaneseLanguage(settings_));
  }
  // Synchronous whatever AsyncMode says, so the state does not turn busy here.
  const std::int32_t sent = SendRawData(kReceipt, std::move(block), 0);
  if (sent == 0) return OPOS_SUCCESS;
  // Cleared by hand because MapSendResult is not used: the extended code of the link error would
  // not fit the reduced result.
  properties_.ResultCodeExtended = 0;
  return MapErrorToResultCode(sent).resultCode == OPOS_E_NOHARDWARE ? OPOS_E_NOHARDWARE : OPOS_E_TIMEOUT;
}

}  // namespace rz::opos
