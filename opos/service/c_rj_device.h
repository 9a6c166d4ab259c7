#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "opos/link/print_data.h"
#include "opos/service/printer_settings.h"
#include "opos/translate/barcode_escape_items.h"
#include "opos/translate/barcode_types.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/raster_image.h"
#include "opos/translate/translate_context.h"

namespace rz::opos {

class CPOSPrinter;
class CCommDevice;
class CCommDeviceLAN;
class OutputOwner;
class OutputQueues;
class ResultSlot;
struct COutputRequest;
struct EmitterValues;

// FuncLanguageSpec "D" or LanguageSpec "0": the device entry asks for the Japanese settings.
inline bool UsesJapaneseLanguage(const CPrinterSettings& settings) {
  return settings.funcLanguageSpec == "D" || settings.languageSpec == "0";
}

// The service object's values that the translation of a block reads on the link's thread,
// copied on the caller's thread as the block is queued.
struct TranslationValues {
  long characterSet = 0;
  long letterQuality = 0;
  long lineSpacing = 0;
  long capRec2Color = 0;
  long mapMode = 0;
  long lineWidth = 0;
  long lineChars = 0;
  long linesToPaperCut = 0;
};

// The receipt station of one CPOSPrinter: every piece of print output reaches the printer
// link through it. It queues blocks synchronously or asynchronously, turns their items into
// command bytes when the link sends them, keeps the transaction and rotate-print buffers and
// the logos, validates print data and computes the font for a RecLineChars.
class CRJDevice {
 public:
  static constexpr std::int32_t kReceipt = 2;
  // Send's answer when the link queued nothing.
  static constexpr std::int32_t kRefused = -1;

  CRJDevice(CPOSPrinter* owner, CPrinterSettings* settings, CCommDevice* serialLink, CCommDeviceLAN* lanLink);
  // Discards an open transaction and rotated print (not sent) and frees the logos.
  virtual ~CRJDevice();
  CRJDevice(const CRJDevice&) = delete;
  CRJDevice& operator=(const CRJDevice&) = delete;

  // Output. Asynchronous: 0 queued, -1 refused. Synchronous: the request's error type
  // (0 success), -1 refused. The OutputID is stored only when the request was queued.
  std::int32_t Send(std::unique_ptr<CPrintData> block, long asynchronous, long normalQueue, long* outputId);
  // A new empty block of this station through the chosen link; null when none can be made.
  std::unique_ptr<CPrintData> CreatePrintData(long station);
  // Where the link's notices for asynchronous requests go (the service object's window).
  void SetOutputOwner(OutputOwner* output) { output_ = output; }
  // ClearOutput: the link's queues and waiting requests dropped, both buffers discarded and
  // the carried upside-down state reset.
  void ClearOutput();

  // Send time, on the link's data-output thread.
  static int TranslateCallback(int mode, CPrintData& block);
  int TranslateTokens(CPrintData& block);
  // Copies the values that TranslateTokens reads (Send does it for every block it queues).
  TranslationValues TakeTranslationValues();
  int TrackTokenAttributes(CPrintData& block);

  // Translation of print data with escape sequences into a new block (the caller's thread).
  std::unique_ptr<CPrintData> TranslatePrintData(long station, std::span<const std::uint8_t> data, int passFlags,
                                                 int forceNormal);
  // Pass flags for print text: the Kanji-mode pass runs only for CharacterSet 932 under the
  // Japanese settings; otherwise double-byte and Western text pass unchanged.
  int TextPassFlags() const;

  // Transaction and rotate-print buffers (station 2 only).
  long BeginTransaction(long station);
  long AddTransactionData(long station, std::unique_ptr<CPrintData> block);
  long EndTransaction(long station, long send, long asynchronous, long normalQueue, long* outputId);
  void DiscardTransaction(long station);
  long BeginRotatePrint(long station, long rotationValue);
  long AddRotateData(long station, std::unique_ptr<CPrintData> block);
  long EndRotatePrint(long station, long send, long asynchronous, long normalQueue, long* outputId);
  void DiscardRotatePrint(long station);
  bool IsTransactionOpen() const { return transactionOpen_ != 0; }
  bool IsRotateOpen() const { return rotateOpen_ != 0; }
  const CPrintData* TransactionData() const { return transactionBlock_.get(); }

  void SetLogoData(long location, std::span<const std::uint8_t> data);
  long ValidateData(long station, std::span<const std::uint8_t> data);
  // The line check of ValidateData: the line-end pass over the data; every text passes (0).
  long ValidateLine(std::span<const std::uint8_t> data) const;

  // Bar codes (c_rj_device_barcode.cpp). BuildBarcode: a block of `station` with the setting
  // item 100 and the bar code's item 152; lengths in dots. Null when the bar code is refused
  // (*result 2) or no block could be made (*result 1).
  static constexpr long kBarcodeRefused = 2;
  static constexpr long kBarcodeNoBlock = 1;
  std::unique_ptr<CPrintData> BuildBarcode(long station, const BarcodeRequest& request, std::int32_t maximumWidth,
                                           std::int32_t recLineWidth, long* result, bool capRec2Color,
                                           std::int32_t recLineSpacing);
  // A rotation value of 90 degrees right (0x0101) or left (0x0102).
  static bool IsSideways(long rotation) { return rotation == 0x0101 || rotation == 0x0102; }
  static void AddSettingHeader(CPrintData& block);  // 100, last, no bytes until emitted
  static void AddBarcodeItem(CPrintData& block, std::vector<std::uint8_t> bytes, std::int32_t number);  // 152, last

  // Line metrics (c_rj_device_metrics.cpp).
  void ComputeLineChars(long station, long* recLineWidth, const std::string& recLineCharsList, long requested,
                        const std::string& lineCharacters, long* recLineHeight, long* recLineChars,
                        long* recLineSpacing);
  long ComputeLinesToPaperCut(long spacingDots) const;
  long ComputeSidewaysMaxLines(const std::string& lineCharacters, long lineChars, long lineHeightDots,
                               long lineSpacingDots) const;
  long ComputeSidewaysMaxChars(const std::string& lineCharacters, long lineChars) const;

  long DownloadNVBitmap(const RasterImage* image, long station, long keyCode);
  std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags);
  void FireStatusUpdate(std::int32_t internalCode);
  void FireDirectIOEvent(const std::uint8_t* byte);

  void SetQrErrorLevel(long level) { qrErrorLevel_ = level; }
  long GetQrErrorLevel() const { return qrErrorLevel_; }
  void SetMicroQrErrorLevel(long level) { microQrErrorLevel_ = level; }
  long GetMicroQrErrorLevel() const { return microQrErrorLevel_; }

  long FontNumber() const { return fontNumber_.load(); }
  long CarriedUpsideDown() const { return carriedUpsideDown_.load(); }
  void SetCarriedUpsideDown(long value) { carriedUpsideDown_.store(value); }
  long UpsideDown() const { return upsideDown_; }
  // The rotation fields RotatePrint and TransactionPrint set.
  void SetUpsideDown(long value) { upsideDown_ = value; }
  long BitmapRotated() const { return bitmapRotated_; }
  void SetBitmapRotated(long value) { bitmapRotated_ = value; }
  long BitmapRotationDirection() const { return bitmapRotationDirection_; }
  void SetBitmapRotationDirection(long value) { bitmapRotationDirection_ = value; }
  long BitmapUpsideDown() const { return bitmapUpsideDown_; }
  void SetBitmapUpsideDown(long value) { bitmapUpsideDown_ = value; }
  long AlignmentCode() const { return alignmentCode_; }

  CPOSPrinter* Owner() const { return owner_; }

 private:
  bool UsesLan() const;
  // The synchronous wait: the result the link stores in the slot. A request the link let go
  // of without a result (dropped unsent) ends the wait with kErrorRequestDropped. Meanwhile
  // the service object's own window messages run (an error event of earlier output); while
  // such an event waits on frozen events, the request is taken back unsent
  // (kErrorRequestWithdrawn) instead of waiting for ever.
  std::int32_t AwaitResult(const std::shared_ptr<ResultSlot>& slot, std::int32_t outputId);
  // The queues of the device's link.
  OutputQueues* LinkQueues();
  // Queues on the device's link; the OutputID, or 0 when it was refused.
  std::int32_t Queue(std::unique_ptr<COutputRequest> request, bool normalQueue);
  // Sends one item block synchronously on the normal queue (DownloadNVBitmap).
  std::int32_t SendItemBlock(long station, const std::function<void(CPrintData&)>& build);
  EmitterValues MakeEmitterValues(const TranslationValues& translation, bool logoInDefinition,
                                  std::vector<std::uint8_t>& topLogo, std::vector<std::uint8_t>& bottomLogo) const;
  int TranslateTokensWith(CPrintData& block, const TranslationValues& translation, bool logoInDefinition);
  // What the bar-code escape reads while data is tokenized: the owner's properties and this
  // station's flags and levels; its alignment is the tokenizer's alignment field.
  BarcodeEscapeSetup MakeBarcodeEscapeSetup();

  CPOSPrinter* owner_;
  CCommDevice* serialLink_;
  CCommDeviceLAN* lanLink_;
  CPrinterSettings* settings_;
  std::unique_ptr<CPrintData> transactionBlock_;
  std::atomic<long> fontNumber_{1};  // set by RecLineChars, read on the data-output thread
  std::atomic<long> carriedUpsideDown_{0};  // written on the data-output thread
  long transactionOpen_ = 0;
  std::unique_ptr<CPrintData> rotateBlock_;
  long rotationValue_ = 0;
  long rotateOpen_ = 0;
  long upsideDown_ = 0;
  long bitmapRotationDirection_ = 0;
  long bitmapUpsideDown_ = 0;
  long bitmapRotated_ = 0;
  std::int32_t alignmentCode_ = kAlignmentLeft;
  long qrErrorLevel_ = 0;
  long microQrErrorLevel_ = 0;
  mutable std::mutex logoLock_;  // SetLogo replaces the logos while blocks are sent
  mutable std::mutex translationLock_;
  TranslationValues translation_;
  std::vector<std::uint8_t> topLogo_;
  std::vector<std::uint8_t> bottomLogo_;
  OutputOwner* output_ = nullptr;
};

}  // namespace rz::opos
