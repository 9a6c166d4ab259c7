/*
 * Turns the engine's document, page and band calls into calls on one routine table and holds the
 * job state that both tables work from. Create copies the DEVMODE and picks the table, StartPage
 * may refresh the DEVMODE, and each band is checked against its stride and memory before a routine
 * sees it. Band information arrives by escape 16000 and stays in the job, where escape 16001 and
 * the end routines read it, so it must come before the bits it describes.
 */
#include "command_generator.h"

#include <cstring>
#include <limits>

#include "default_devmode.h"
#include "devmode_convert.h"

namespace rz::cmnd {
namespace {

constexpr int64_t kMaxBandBytes = int64_t{1} << 30;

// A band that lies within its own stride and its memory, or none.
std::optional<BandView> ViewOf(const uint8_t* bits, size_t bitsSize, const BandInfo& info,
                               bool twoColour) {
  // Computed in 64 bits, so that extreme edges cannot overflow the subtraction.
  const int64_t rows = int64_t{info.bottom} - info.top;
  const int64_t pixels = int64_t{info.right} - info.left;
  if (rows == 0 && pixels >= 0) {  // nothing to send
    BandView empty;
    empty.bits = bits;
    empty.rangeMode = info.rangeMode;
    return empty;
  }
  if (!bits || info.stride <= 0 || rows < 0 || pixels < 0) return std::nullopt;
  // 576 pixels take 72 bytes at one bit each, or 1728 at three bytes each in two-colour mode.
  const int64_t rowBytes = twoColour ? pixels * 3 : (pixels + 7) / 8;
  const int64_t total = rows * info.stride;
  if (rowBytes > info.stride || total > kMaxBandBytes) return std::nullopt;
  // The largest size_t means the caller does not know the size, so only the stride and the 1 GiB
  // limit are checked.
  if (bitsSize != std::numeric_limits<size_t>::max() && static_cast<uint64_t>(total) > bitsSize) {
    return std::nullopt;
  }
  BandView v;
  v.bits = bits;
  v.stride = info.stride;
  v.width = static_cast<int32_t>(pixels);
  v.rows = static_cast<int32_t>(rows);
  v.twoColour = twoColour;
  v.ranges = info.ranges;
  v.rangeMode = info.rangeMode;
  v.bandWidth = info.width;
  v.bandHeight = info.height;
  return v;
}

}  // namespace

// Relies on the declaration order env_, output_, job_: the output is built from the moved
// environment, and the job keeps a reference to the output.
CommandGenerator::CommandGenerator(GeneratorEnvironment env)
    : env_(std::move(env)),
      output_(env_.sink, env_.pages, env_.bufferCapacity, env_.buffer),
      job_(output_, env_.pages, env_.trace) {}

std::unique_ptr<CommandGenerator> CommandGenerator::Create(std::span<const uint8_t> devmode,
                                                           GeneratorEnvironment env) {
  std::unique_ptr<CommandGenerator> g(new CommandGenerator(std::move(env)));
  // Must come before the table is chosen, which reads PrivateFlags. A later page's DEVMODE can
  // change the flags but not the table.
  if (!g->CopyDevMode(devmode, true)) return nullptr;
  g->bitmapStream_ = g->job_.priv.PrivateFlags & driver::private_flags::kBitmapStream;
  g->routines_ = g->bitmapStream_ ? MakeBitmapStreamRoutines() : MakePrinterCommandRoutines();
  return g;
}

bool CommandGenerator::CopyDevMode(std::span<const uint8_t> devmode, bool first) {
  const auto header = driver::ReadHeader(devmode);
  if (!header) return false;
  PublicDevMode pub{};
  // A public part shorter than the struct leaves the remaining fields zero; a longer one is cut
  // off. The sizes are then set to this driver's own, while the private part below is still found
  // at the source's header size.
  std::memcpy(&pub, devmode.data(), std::min<size_t>(header->size, sizeof pub));
  pub.dmSize = driver::kPublicSize;
  pub.dmDriverExtra = driver::kPrivateSize;
  job_.pub = pub;
  // The private part is taken only when it is this driver's; a foreign or short one keeps
  // what the job has, or the fixed defaults at creation.
  if (driver::IsDriverDevMode(devmode)) {
    std::memcpy(&job_.priv, devmode.data() + header->size, sizeof job_.priv);
  } else if (first) {
    job_.priv = driver::FallbackPrivatePart();
  }
  return true;
}

// One device context may print several documents: each starts as a new job.
bool CommandGenerator::StartDocument(uint32_t jobId) {
  job_.jobId = jobId;
  job_.pageCount = 0;
  job_.pageFlag = 0;
  job_.copies = 1;
  job_.collatePending = false;
  bandCount_ = 0;
  return true;
}

// Takes over the page's settings before any command goes out. Without a rectangle the page runs
// from 0,0 to the page size, or is empty if that is null too.
bool CommandGenerator::StartPage(std::span<const uint8_t> devmode, const int32_t* pageSize,
                                 const int32_t* rect, int32_t pageFlag) {
  if (!devmode.empty()) CopyDevMode(devmode, false);
  int32_t size[2] = {0, 0};
  if (pageSize) std::memcpy(size, pageSize, sizeof size);
  job_.pageRect = rect ? PageRect{rect[0], rect[1], rect[2], rect[3]}
                       : PageRect{0, 0, size[0], size[1]};
  ++job_.pageCount;
  job_.pageFlag = pageFlag;
  bool ok = true;
  // Runs here and not in StartDocument, so the job's opening commands follow the first page's
  // DEVMODE. The page is still started if this fails, but the call reports failure.
  if (job_.pageCount == 1) ok = routines_->JobStart(job_);
  return routines_->StartPage(job_) && ok;
}

bool CommandGenerator::SendBand(const uint8_t* bits, size_t bitsSize, const BandInfo& info) {
  const auto band = ViewOf(bits, bitsSize, info, job_.TwoColour());
  if (!band) return false;
  // EndPage resets the count, so FirstBand runs again on each page that has bands.
  if (++bandCount_ == 1 && !routines_->FirstBand(job_, *band)) return false;
  return routines_->SendBand(job_, *band);
}

bool CommandGenerator::EndPage() {
  const bool ok = routines_->EndPage(job_);
  bandCount_ = 0;
  return ok;
}

// Table B's EndDocument returns true in any case, so a failed write shows up only through the
// output's own state.
bool CommandGenerator::EndDoc() { return routines_->EndDocument(job_) && !output_.Failed(); }

bool CommandGenerator::Escape(int escape, std::span<const uint8_t> data) {
  if (escape == kEscapeBandInfo) {
    if (data.size() != kBandInfoSize) return false;
    std::memcpy(&job_.bandInfo, data.data(), kBandInfoSize);
    return true;
  }
  if (escape == kEscapeBandBits) {
    if (data.empty()) return false;
    return SendBand(data.data(), data.size(), job_.bandInfo);
  }
  return true;
}

}  // namespace rz::cmnd
