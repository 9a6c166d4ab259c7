#pragma once
// The state of one device context's job, shared by the routines of both routine tables.
#include <cstdint>
#include <memory>

#include "band_info.h"
#include "devmode_layout.h"
#include "dither.h"
#include "output.h"
#include "raster.h"

namespace rz::cmnd {

using driver::PrivateDevMode;
using driver::PublicDevMode;

struct PageRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Job {
  Job(Output& output, PageStore* pageStore, TraceFn traceFn)
      : out(output), pages(pageStore), trace(std::move(traceFn)) {}

  PublicDevMode pub{};
  PrivateDevMode priv{};
  uint32_t jobId = 0;
  int32_t pageCount = 0;  // pages started; 1 on the first page
  int32_t pageFlag = 0;   // 1: the page counts as the last one for the rotated logos
  int32_t copies = 1;
  bool collatePending = false;
  PageRect pageRect;
  BandInfo bandInfo{};
  DitherMatrix dither;
  Output& out;
  PageStore* pages;
  TraceFn trace;

  bool RotatedLogos() const {
    const uint32_t both = driver::options::kLogoPosition | driver::options::kRotate180;
    return (priv.OptionFlags & both) == both;
  }
  bool TwoColour() const { return priv.Geometry.bitsPerPel == 24; }
};

// One routine table: the seven slots of the command plug-in.
class Routines {
 public:
  virtual ~Routines() = default;
  virtual bool JobStart(Job& job) = 0;
  virtual bool EndDocument(Job& job) = 0;
  virtual bool StartPage(Job& job) = 0;
  virtual bool EndPage(Job& job) = 0;
  virtual bool FirstBand(Job& job, const BandView& band) = 0;
  virtual bool SendBand(Job& job, const BandView& band) = 0;
};

// Table A: printer commands. Table B: a BMP file image per page.
std::unique_ptr<Routines> MakePrinterCommandRoutines();
std::unique_ptr<Routines> MakeBitmapStreamRoutines();

}  // namespace rz::cmnd
