/*
 * Lays a caller's DEVMODE over a complete current one, guided by its dmFields bits and by what the
 * data file and the custom papers offer. The source is first converted into a copy of the current
 * block, so a shorter one still reads as complete. Public fields are merged first, then a private
 * part of this driver's own is taken whole. User paper, paper kind and derived settings come last,
 * because they depend on both parts. A job's DEVMODE is this merge applied to fresh defaults.
 */
#include "devmode_merge.h"

#include <algorithm>
#include <cstring>

#include "default_devmode.h"
#include "derived_settings.h"
#include "devmode_convert.h"
#include "paper_lookup.h"

namespace rz::driver {
namespace {

bool HasItemValue(const DriverData& data, uint16_t number, int value) {
  const auto& items = data.Items(number);
  return std::any_of(items.begin(), items.end(),
                     [&](const DriverItem& i) { return i.Value() == value; });
}

// The name of the data-file or custom paper `id`, so form name and paper id agree.
void SetPaperName(PublicDevMode& cur, int id, const DriverData& data,
                  const CustomPaperList& customs) {
  // An id from 700 up that the custom list lacks is still tried in the data file. If neither knows
  // it, the form name stays as it was.
  if (const CustomPaper* c = id >= kFirstCustomPaperId ? FindCustomPaper(customs, id) : nullptr) {
    SetFieldText(cur.dmFormName, 32, FieldText(c->Name, 32));
  } else if (const DriverItem* item = FindDataFilePaper(data, id)) {
    SetFieldText(cur.dmFormName, 32, item->Name());
  }
}

// Step 3: the paper. True when the source chose it.
bool MergePaper(PublicDevMode& cur, const PublicDevMode& src, uint32_t srcFields,
                bool ignoreFormName, const DriverData& data, const CustomPaperList& customs) {
  using namespace fields;
  // Dimensions are tried first, then the paper id, then the form name; an attempt without a match
  // falls through to the next. One of the two bits is enough, and both values then take part in
  // the search.
  if (srcFields & (kPaperWidth | kPaperLength)) {
    const uint16_t id =
        FindPaperId(data, customs, 0, {}, src.dmPaperWidth, src.dmPaperLength);
    if (id != 0) {
      cur.dmPaperSize = static_cast<int16_t>(id);
      SetPaperName(cur, id, data, customs);
      cur.dmPaperWidth = src.dmPaperWidth;
      cur.dmPaperLength = src.dmPaperLength;
      cur.dmFields |= kPaperSize | kPaperLength | kPaperWidth;
      return true;
    }
  }
  // The id must be known before it is taken over, so an unknown one leaves the current paper alone
  // and the form name gets its turn.
  if ((srcFields & kPaperSize) && src.dmPaperSize != 0 &&
      FindPaperId(data, customs, static_cast<uint16_t>(src.dmPaperSize), {}, 0, 0) != 0) {
    cur.dmPaperSize = src.dmPaperSize;
    SetPaperName(cur, src.dmPaperSize, data, customs);
    return true;
  }
  if (ignoreFormName || !(srcFields & kFormName)) return false;
  const std::u16string_view name = FieldText(src.dmFormName, 32);
  if (name.empty()) return false;
  const uint16_t id = FindPaperId(data, customs, 0, name, 0, 0);
  if (id == 0) return false;
  SetFieldText(cur.dmFormName, 32, name);
  // Width and length are not updated on this path, so their bits are cleared with the paper size
  // bit and the form name stands for the paper.
  cur.dmFields = (cur.dmFields & ~(kPaperSize | kPaperLength | kPaperWidth)) | kFormName;
  cur.dmPaperSize = static_cast<int16_t>(id);
  return true;
}

void MergeQuality(PublicDevMode& cur, const PublicDevMode& src, const DriverData& data) {
  for (const auto& item : data.Items(feature::kResolution)) {
    // The source may give either the item's resolution word or its value; the resolution word is
    // what gets stored. Without a match both resolutions stay.
    if (item.I16(22) == src.dmPrintQuality || item.Value() == src.dmPrintQuality) {
      cur.dmPrintQuality = item.I16(22);
      cur.dmYResolution = item.I16(24);
      cur.dmFields |= fields::kPrintQuality | fields::kYResolution;
      return;
    }
  }
}

void MergeColour(PublicDevMode& cur, const PublicDevMode& src, const DriverData& data) {
  if (src.dmColor != 1 && src.dmColor != 2) return;
  const DriverItem* chosen = nullptr;
  for (const auto& item : data.Items(feature::kColour)) {
    if (item.Value() != src.dmColor) continue;
    // An item with the same colour and depth wins at once, otherwise the first of that colour.
    // With depths 1 and 8 on offer for colour 1, a source depth of 8 takes the second and 24 the
    // first.
    if (item.U16(22) == src.dmBitsPerPel) {
      chosen = &item;
      break;
    }
    if (!chosen) chosen = &item;
  }
  if (!chosen) return;
  cur.dmColor = chosen->Value();
  cur.dmBitsPerPel = chosen->U16(22);
  cur.dmFields |= fields::kColor;
}

// Matches on depth alone and runs after MergeColour, so the first item with this depth can also
// change the colour chosen there.
void MergeBitsPerPel(PublicDevMode& cur, const PublicDevMode& src, const DriverData& data) {
  for (const auto& item : data.Items(feature::kColour)) {
    if (item.U16(22) == src.dmBitsPerPel) {
      cur.dmColor = item.Value();
      cur.dmBitsPerPel = item.U16(22);
      return;
    }
  }
}

void MergePublic(PublicDevMode& cur, const PublicDevMode& src, const DriverData& data) {
  using namespace fields;
  const uint32_t f = src.dmFields;
  if (f & kDefaultSource) {
    // The bit is set even if the value is refused; the current paper source then stays in force.
    cur.dmFields |= kDefaultSource;
    if (HasItemValue(data, feature::kSource, src.dmDefaultSource)) {
      cur.dmDefaultSource = src.dmDefaultSource;
    }
  }
  if (f & kOrientation) {
    cur.dmFields |= kOrientation;
    // An orientation other than 1 or 2 becomes 1; the current one is not kept.
    cur.dmOrientation = (src.dmOrientation == 1 || src.dmOrientation == 2) ? src.dmOrientation
                                                                           : 1;
  }
}

void MergeScaleCopies(PublicDevMode& cur, const PublicDevMode& src, const DriverData& data) {
  using namespace fields;
  if (src.dmFields & kScale) {
    const DriverItem* range = data.First(feature::kScale);
    const bool inRange = range && src.dmScale >= range->I16(16) && src.dmScale <= range->I16(18);
    // A scale outside the range, or a data file without a range, gives 100.
    cur.dmScale = inRange ? src.dmScale : 100;
  } else {
    // Scale is not carried over from the current block: a source without the bit resets it to 100.
    cur.dmScale = 100;
    cur.dmFields &= ~kScale;
  }
  if (src.dmFields & kCopies) {
    cur.dmFields |= kCopies;
    // 0 copies becomes 1 and 5000 becomes 999.
    cur.dmCopies = std::clamp<int16_t>(src.dmCopies, 1, 999);
  }
}

void MergeUserPaper(DriverDevMode& cur, const PublicDevMode& src, bool chosenBySource,
                    const DriverData& data) {
  if (cur.pub.dmPaperSize != kUserPaperId) return;
  // When the source did not choose the paper, the remembered user size goes into the public
  // fields; otherwise the source's values may update both places.
  if (!chosenBySource) {
    cur.pub.dmPaperWidth = cur.priv.UserPaperWidth;
    cur.pub.dmPaperLength = cur.priv.UserPaperLength;
    return;
  }
  auto within = [&](uint16_t number, int16_t value) {
    const DriverItem* range = data.First(number);
    return range && value >= range->I16(16) && value <= range->I16(18);
  };
  // Width and length are checked separately, so a valid width is taken even when the length is
  // refused.
  if (within(feature::kUserWidth, src.dmPaperWidth)) {
    cur.pub.dmPaperWidth = cur.priv.UserPaperWidth = src.dmPaperWidth;
  }
  if (within(feature::kUserLength, src.dmPaperLength)) {
    cur.pub.dmPaperLength = cur.priv.UserPaperLength = src.dmPaperLength;
  }
}

int16_t PaperKindOf(int id, const DriverData& data, const CustomPaperList& customs) {
  // Ids from 700 up are sought in the custom list alone, unlike in SetPaperName; an unknown paper
  // has kind 0.
  if (id >= kFirstCustomPaperId) {
    const CustomPaper* c = FindCustomPaper(customs, id);
    return c ? c->PaperKind : 0;
  }
  const DriverItem* item = FindDataFilePaper(data, id);
  return item ? item->I16(paper::kKind) : 0;
}

}  // namespace

bool MergeDevMode(DriverDevMode& current, std::span<const uint8_t> source,
                  const DriverData& data, const CustomPaperList& customs) {
  // The current block is the conversion target, so fields beyond the end of a shorter source keep
  // their current values.
  DriverDevMode temp = current;
  // Fails before `current` has been touched.
  if (ConvertDevModeParts(source, BytesOf(temp)) < 0) return false;
  const PublicDevMode& src = temp.pub;
  PublicDevMode& cur = current.pub;
  using namespace fields;
  MergePublic(cur, src, data);
  // Read before the private part is replaced, so the current setting decides and not the source's.
  const bool ignoreFormName = current.priv.OptionFlags & options::kIgnoreFormName;
  const bool chosen = MergePaper(cur, src, src.dmFields, ignoreFormName, data, customs);
  MergeScaleCopies(cur, src, data);
  if (src.dmFields & kPrintQuality) MergeQuality(cur, src, data);
  if (src.dmFields & kColor) MergeColour(cur, src, data);
  if ((src.dmFields & kCollate) && (src.dmCollate == 0 || src.dmCollate == 1)) {
    cur.dmCollate = src.dmCollate;
  }
  if (src.dmFields & kBitsPerPel) MergeBitsPerPel(cur, src, data);
  if ((src.dmFields & kDitherType) &&
      HasItemValue(data, feature::kDither, static_cast<int>(src.dmDitherType))) {
    cur.dmDitherType = src.dmDitherType;
  }
  // Asks the source and not `temp`, where the mark may simply be left from the current block.
  if (IsDriverDevMode(source)) {
    const auto header = ReadHeader(source);
    // Stored results such as geometry and paper kind come along with it, which is why the steps
    // below recompute them.
    std::memcpy(&current.priv, source.data() + header->size, kPrivateSize);
  }
  // Needs the final private part, since it reads and writes the remembered user size there.
  MergeUserPaper(current, src, chosen, data);
  current.priv.PaperKind = PaperKindOf(cur.dmPaperSize, data, customs);
  UpdateDerivedSettings(current, data, customs);
  return true;
}

void BuildJobDevMode(DriverDevMode& dev, std::u16string_view printerName,
                     const DriverData& data, const IniSection& ini,
                     const StringLoader* barcodeNames, const CustomPaperList& customs,
                     std::span<const uint8_t> printerDefault) {
  BuildDefaultDevMode(dev, printerName, data, ini, barcodeNames, customs);
  // The result can be ignored: if the conversion fails, `dev` still holds the defaults just built.
  if (!printerDefault.empty()) MergeDevMode(dev, printerDefault, data, customs);
}

}  // namespace rz::driver
