/*
 * Decides whether a job's DEVMODE may print, running a fixed series of tests and returning the
 * message id of the first one that fails. The header comes first, because its size bounds the read
 * of the public fields that the later tests use. Paper, tray, copies and media follow in that
 * order, so a job with several faults reports the earliest.
 */
#include "job_check.h"

#include <algorithm>
#include <cstring>

#include "devmode_convert.h"
#include "devmode_layout.h"
#include "paper_lookup.h"

namespace rz::ui {
namespace {

using namespace job_message;
constexpr int16_t kManualSource = 4, kAutomaticSource = 7;

bool KnownSize(uint16_t size) { return size == 188 || size == 212 || size == 220; }

// The public fields read here, from a DEVMODE of any of the three sizes.
struct JobFields {
  int16_t paperSize = 0, copies = 0, defaultSource = 0;
  uint32_t mediaType = 0;
};

// Copies with memcpy because the offset need not be aligned for T. A field that doesn't fit in the
// span reads as 0.
template <typename T>
T At(std::span<const uint8_t> bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

JobFields ReadFields(std::span<const uint8_t> devmode, uint16_t size) {
  using driver::PublicDevMode;
  const std::span<const uint8_t> pub = devmode.first(size);
  JobFields f;
  f.paperSize = At<int16_t>(pub, offsetof(PublicDevMode, dmPaperSize));
  f.copies = At<int16_t>(pub, offsetof(PublicDevMode, dmCopies));
  f.defaultSource = At<int16_t>(pub, offsetof(PublicDevMode, dmDefaultSource));
  f.mediaType = At<uint32_t>(pub, offsetof(PublicDevMode, dmMediaType));  // 0 beyond dmSize
  return f;
}

// The first media item with this type decides alone. An unknown type gives false, as does any type
// above 65535, since the item's field has 16 bits.
bool MediaAllows(const driver::DriverData& data, uint32_t mediaType, int16_t paperNumber) {
  for (const auto& media : data.Items(driver::feature::kMedia13)) {
    if (media.U16(16) != mediaType) continue;
    const auto numbers = media.Bytes(22, 64);
    return std::find(numbers.begin(), numbers.end(), static_cast<uint8_t>(paperNumber)) !=
           numbers.end();
  }
  return false;
}

}  // namespace

int CheckJobDevMode(std::span<const uint8_t> devmode, const driver::DriverData& data,
                    const driver::CustomPaperList& customs) {
  const auto header = driver::ReadHeader(devmode);
  if (!header || !KnownSize(header->size) || !driver::IsDriverDevMode(devmode)) {
    return kInvalidSettings;
  }
  const JobFields f = ReadFields(devmode, header->size);
  const bool custom = driver::FindCustomPaper(customs, f.paperSize) != nullptr;
  const bool userPaper = f.paperSize == driver::kUserPaperId;
  const driver::DriverItem* paper = nullptr;
  if (!custom && !userPaper) {
    paper = driver::FindDataFilePaper(data, f.paperSize);
    if (!paper) return kInvalidPaper;
  }
  const bool manualOnly = paper && (paper->I32(22) & 1);
  if (manualOnly && f.defaultSource != kManualSource && f.defaultSource != kAutomaticSource) {
    return kTrayForManualPaper;
  }
  if (f.copies > 999) return kTooManyCopies;
  // Media 0 from another tray on an ordinary paper skips this test; with source 4 or a manual-only
  // paper, even media 0 must list the paper.
  if (paper && (f.defaultSource == kManualSource || manualOnly || f.mediaType != 0) &&
      !MediaAllows(data, f.mediaType, paper->I16(16))) {
    return kInvalidManualMode;
  }
  return 0;
}

}  // namespace rz::ui
