// The receipt station's translation: print data into blocks on the caller's thread, the
// blocks' items into command bytes on the link's data-output thread; logos and validation.
#include <windows.h>

#include <algorithm>

#include "opos/service/c_pos_printer.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/device_names.h"
#include "opos/translate/data_validation.h"
#include "opos/translate/token_emitters.h"

namespace rz::opos {
namespace {

// The properties a block reads; the defaults of a fresh object when the station has no owner.
const PrinterProperties& PropertiesOf(const CPOSPrinter* owner) {
  // Static, so the returned reference stays valid after the call.
  static const PrinterProperties defaults;
  return owner != nullptr ? owner->Properties() : defaults;
}

// The ANSI code page is read once and copied into the lead-byte test, so both members of the
// result agree on the same code page.
KanjiPassSystem SystemKanjiPass() {
  KanjiPassSystem system;
  system.ansiCodePage = GetACP();
  const UINT codePage = system.ansiCodePage;
  system.isLeadByte = [codePage](std::uint8_t byte) { return IsDBCSLeadByteEx(codePage, byte) != FALSE; };
  return system;
}

}  // namespace

// Routes a block to the device named as its owner: translate mode writes the command bytes, any
// other mode only follows the text attributes. A block without an owner is left as it is, and the
// answer is 0 in every case.
int CRJDevice::TranslateCallback(int mode, CPrintData& block) {
  if (block.owner == nullptr) return 0;
  if (mode == kCallbackTranslate) {
    block.owner->TranslateTokens(block);
  } else {
    block.owner->TrackTokenAttributes(block);
  }
  return 0;
}

// Takes one snapshot of the properties that translation needs. It is stored under the lock for
// TranslateTokens, which runs on the link's thread and so need not read the owner's properties,
// and also returned for direct use by SetLogoData.
TranslationValues CRJDevice::TakeTranslationValues() {
  const PrinterProperties& properties = PropertiesOf(owner_);
  TranslationValues values;
  values.characterSet = properties.CharacterSet;
  values.letterQuality = properties.RecLetterQuality;
  values.lineSpacing = properties.RecLineSpacing;
  values.capRec2Color = properties.CapRec2Color;
  values.mapMode = properties.MapMode;
  values.lineWidth = properties.RecLineWidth;
  values.lineChars = properties.RecLineChars;
  values.linesToPaperCut = ComputeLinesToPaperCut(properties.RecLineSpacing);
  std::lock_guard lock(translationLock_);
  translation_ = values;
  return values;
}

// The result points into topLogo and bottomLogo, so the caller must keep both vectors alive and
// unmoved as long as it uses the values.
EmitterValues CRJDevice::MakeEmitterValues(const TranslationValues& translation, bool logoInDefinition,
                                           std::vector<std::uint8_t>& topLogo,
                                           std::vector<std::uint8_t>& bottomLogo) const {
  EmitterValues values;
  values.capRec2Color = translation.capRec2Color;
  values.mapMode = translation.mapMode;
  values.recLineWidth = translation.lineWidth;
  values.recLineChars = translation.lineChars;
  values.recLinesToPaperCut = translation.linesToPaperCut;
  if (owner_ != nullptr) {
    values.modelFeatureFlags = owner_->GetModelFeatureFlags();
    values.km66d = IsKm66dDevice(owner_->DeviceRegistryName());
  }
  if (settings_ != nullptr) {
    values.japanese = UsesJapaneseLanguage(*settings_);
    values.lineCharacters = settings_->lineCharacters;
    values.extensionFont = settings_->extensionFont;
    values.ankCharsSpacing = settings_->ankCharsSpacing;
    values.smoothing = settings_->smoothing;
  }
  {
    // The logos are copied under the lock, so SetLogoData can replace them while a block is still
    // being translated from the copies.
    std::lock_guard lock(logoLock_);
    topLogo = topLogo_;
    bottomLogo = bottomLogo_;
  }
  values.topLogo = &topLogo;
  values.bottomLogo = &bottomLogo;
  values.logoInDefinition = logoInDefinition;
  return values;
}

int CRJDevice::TranslateTokens(CPrintData& block) {
  TranslationValues translation;
  {
    // The lock covers only the copy; translation then runs on its own values and does not hold up
    // TakeTranslationValues.
    std::lock_guard lock(translationLock_);
    translation = translation_;
  }
  return TranslateTokensWith(block, translation, false);
}

// Turns each item into its command bytes in block order, with one context passed through all of
// them so that an item can affect those after it. Items of another station start from the
// context's defaults instead of the receipt values.
int CRJDevice::TranslateTokensWith(CPrintData& block, const TranslationValues& translation, bool logoInDefinition) {
  TranslateContext context;
  context.station = block.station;
  if (block.station == kReceipt) {
    context.fontNumber = static_cast<std::int32_t>(fontNumber_.load());
    context.characterSet = translation.characterSet;
    context.letterQuality = translation.letterQuality;
    // Only the low byte is kept: a spacing of 300 becomes 44.
    context.lineSpacing = translation.lineSpacing & 0xFF;
    // Translation starts from the carried upside-down state but does not store its own end state;
    // only TrackTokenAttributes does that.
    context.upsideDown = static_cast<std::int32_t>(carriedUpsideDown_.load());
    context.secondColour = translation.capRec2Color;
  }
  std::vector<std::uint8_t> topLogo;
  std::vector<std::uint8_t> bottomLogo;
  const EmitterValues values = MakeEmitterValues(translation, logoInDefinition, topLogo, bottomLogo);
  // Counted afresh from zero, so translating a block again does not add to the old total.
  block.total = 0;
  for (auto& item : block.items) {
    EmitTokenCommand(item, context, values);
    block.total += item.Length();
  }
  return 0;
}

// Follows the text attributes through the items without changing them, then stores the upside-down
// state they end in, so the next receipt block starts where this one stopped. Skipping a block
// here would leave later blocks with a stale state.
int CRJDevice::TrackTokenAttributes(CPrintData& block) {
  TranslateContext context;
  context.station = block.station;
  if (block.station == kReceipt) context.upsideDown = static_cast<std::int32_t>(carriedUpsideDown_.load());
  for (const auto& item : block.items) TrackTextAttribute(item, context);
  if (block.station == kReceipt) carriedUpsideDown_.store(context.upsideDown);
  return 0;
}

// Splits print data into the items of a new block; their command bytes come later from
// TranslateTokensWith. Gives null when no block can be created, which callers must check.
std::unique_ptr<CPrintData> CRJDevice::TranslatePrintData(long station, std::span<const std::uint8_t> data,
                                                          int passFlags, int forceNormal) {
  auto block = CreatePrintData(station);
  if (!block) return nullptr;
  const PrinterProperties& properties = PropertiesOf(owner_);
  LeadingValues leading;
  leading.letterQuality = properties.RecLetterQuality;
  leading.fontNumber = static_cast<std::int32_t>(fontNumber_.load());
  leading.characterSet = properties.CharacterSet;
  leading.lineSpacing = properties.RecLineSpacing;
  // Leading values are for a rotated print only while one is open, and a nonzero forceNormal
  // overrides even that.
  leading.rotated = forceNormal == 0 && rotateOpen_ != 0;
  TokenizerHooks hooks;
  hooks.alignment = &alignmentCode_;
  hooks.barcodeEscape = MakeBarcodeEscapeHook(MakeBarcodeEscapeSetup());
  TranslateInto(*block, data, passFlags, leading, SystemKanjiPass(), hooks);
  return block;
}

// The kanji pass runs only if the character set is 932, settings exist and their language is
// Japanese. Character set 932 without settings still gives kSkipKanjiPass.
int CRJDevice::TextPassFlags() const {
  const bool kanji =
      PropertiesOf(owner_).CharacterSet == 932 && settings_ != nullptr && UsesJapaneseLanguage(*settings_);
  return kanji ? 0 : kSkipKanjiPass;
}

// The logo keeps the command bytes of its data as they are at definition time, without the
// leading context item; logo tokens inside the data give nothing.
void CRJDevice::SetLogoData(long location, std::span<const std::uint8_t> data) {
  auto block = TranslatePrintData(kReceipt, data, TextPassFlags(), 0);
  // Uses the present properties, and as a side effect refreshes the snapshot that TranslateTokens
  // reads. The true marks the values as a logo definition.
  if (block) TranslateTokensWith(*block, TakeTranslationValues(), true);
  std::vector<std::uint8_t> bytes;
  if (block && !block->items.empty()) {
    // The leading item's length must come off the total before the item is removed: with 50 bytes
    // in all and 6 in the first item, 44 are reserved and copied.
    block->total -= block->items.front().Length();
    block->items.pop_front();
    if (block->total > 0) {
      bytes.reserve(static_cast<std::size_t>(block->total));
      for (const auto& item : block->items) bytes.insert(bytes.end(), item.data.begin(), item.data.end());
    }
  }
  // Locked only for the final store, since the translation above takes the same lock in
  // MakeEmitterValues. Location 1 is the top logo and any other value the bottom one; data that
  // gave no bytes empties the logo.
  std::lock_guard lock(logoLock_);
  (location == 1 ? topLogo_ : bottomLogo_) = std::move(bytes);
}

// Tokenizes the data as printing would, judges the items and lets the block go without sending it.
// A block that cannot be created answers kTokenUnsupported.
long CRJDevice::ValidateData(long station, std::span<const std::uint8_t> data) {
  auto block = TranslatePrintData(station, data, TextPassFlags(), 0);
  if (!block) return kTokenUnsupported;
  const bool twoColour = PropertiesOf(owner_).CapRec2Color != 0;
  const long worst = WorstTokenAnswer(block->items, static_cast<std::int32_t>(station), twoColour);
  // The larger answer wins, so the codes must stay ordered from printable upward.
  return std::max(worst, ValidateLine(data));
}

// The line check runs the line-end pass; no text of any length or line ending fails it.
long CRJDevice::ValidateLine(std::span<const std::uint8_t> data) const {
  NormalizeLineEnds(data);
  return kTokenPrintable;
}

}  // namespace rz::opos
