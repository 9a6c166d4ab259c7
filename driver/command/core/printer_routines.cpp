// Routine table A: job, page and band commands for the printer.
#include "job.h"
#include "job_commands.h"
#include "page_copies.h"

namespace rz::cmnd {
namespace {

constexpr uint8_t ESC = 0x1B, GS = 0x1D;

uint8_t LowByte(int16_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Sends the page's commands in an order that decides what a page copy holds: anything sent between
// OpenPageCopy and ClosePageCopy is repeated with the page unless it goes through OutsidePageCopy.
class PrinterCommandRoutines : public Routines {
 public:
  // The reset or recovery command comes first, since ESC @ clears settings made before it. Pulses
  // with timing 1 and the start cut follow the setup, and an upright top logo ends the sequence.
  bool JobStart(Job& job) override {
    const PrivateDevMode& p = job.priv;
    Output& out = job.out;
    job.dither = ChooseDither(job.pub.dmDitherType);
    bool ok = (p.JobStartFlags & driver::job_start::kAutoRecovery)
                  ? out.Put({GS, 0x65, 0x75, 'E', 0x00})
                  : out.Put({ESC, 0x40});
    if (ok && (p.OptionFlags & driver::options::kPaperCommand)) ok = SendPaperLayout(job);
    ok = ok && out.Put({GS, 0x65, 0x75, 'C', static_cast<uint8_t>(job.TwoColour() ? 2 : 1)});
    // Only the low byte counts, and values from 13 up are not sent: -1 becomes 255 and leaves the
    // printer's own setting alone.
    if (ok && LowByte(p.PrinterSetting_D) < 13) {
      ok = out.Put({GS, 0x65, 0x75, 'D', LowByte(p.PrinterSetting_D)});
    }
    if (ok && LowByte(p.PrinterSetting_K) < 13) {
      ok = out.Put({GS, 0x65, 0x75, 'K', LowByte(p.PrinterSetting_K)});
    }
    if (ok && LowByte(p.PrinterSetting_S) != 0) {
      ok = out.Put({GS, 0x65, 0x75, 'S', LowByte(p.PrinterSetting_S)});
    }
    ok = ok && out.Put({ESC, 0x3D, 0x01}) && out.Put({GS, 0x50, 0xCB, 0xCB}) &&
         out.Put({ESC, 0x52, 0x00}) && out.Put({ESC, 0x74, 0x00});
    if (ok && p.Buzzer_Timing == 1) ok = PulseBuzzer(job);
    if (ok && p.Drawer1_Timing == 1) ok = PulseDrawer(job, 1, p.Drawer1_PulseWidth);
    if (ok && p.Drawer2_Timing == 1) ok = PulseDrawer(job, 2, p.Drawer2_PulseWidth);
    ok = ok && out.Put({GS, 0x65, 0x79}) && SendStartCut(job);
    if (ok && p.PaperKind == 0) {
      if (p.CutMethod == 0) {
        ok = out.Put({GS, 0x65, 0x78, 0x00});
      } else if (p.CutMethod == 1 || p.CutMethod == 2 || p.CutMethod == 45) {
        ok = out.Put({GS, 0x65, 0x77, 0x00}) && out.Put({GS, 0x65, 0x78, 0x01});
      }
    }
    // With rotated logos the top logo waits for the end of page 1, because an upside-down page
    // comes out bottom first.
    if (ok && p.PaperKind == 0 && !job.RotatedLogos()) ok = PrintLogo(job, p.Logo_Top);
    return ok;
  }

  bool StartPage(Job& job) override {
    if (job.out.Failed()) return false;
    const PrivateDevMode& p = job.priv;
    bool ok = OpenPageCopy(job);
    // The cut between two pages is sent at the start of the later one, so page 1 has none here.
    bool cutDue = job.pageCount != 1;
    if (job.pageFlag == 1 && job.RotatedLogos() && job.copies > 1) {
      cutDue = false;
      if (job.pageCount != 1) {
        // Kept out of the page copy because the replay sends its own cut before each repeat of
        // this page; in the copy it would be cut twice.
        ok = OutsidePageCopy(job, [&] {
          return SendCut(job, p.PaperCut_EndPage, p.Mark_EndPage);
        }) && ok;
      }
    }
    if (cutDue) ok = SendCut(job, p.PaperCut_EndPage, p.Mark_EndPage) && ok;
    if (p.PaperKind != 0) return ok;
    if (job.RotatedLogos()) {
      // With more than one copy this logo is left to the replay, which prints it only before the
      // last copy.
      if (p.Logo_Bottom != 0 && job.pageFlag == 1 && job.copies == 1) {
        ok = SendRotatedLogo(job, p.Logo_Bottom) && ok;
      }
      return ok;
    }
    return PrintLogo(job, p.Logo_Page) && ok;
  }

  // Closes the page with the rotated logos, then the feed, then the page copy, so the feed is
  // repeated with each copy.
  bool EndPage(Job& job) override {
    const PrivateDevMode& p = job.priv;
    Output& out = job.out;
    bool ok = true;
    const bool firstPage = job.pageCount == 1;
    if (p.PaperKind == 0 && job.RotatedLogos() &&
        (p.Logo_Page != 0 || (firstPage && p.Logo_Top != 0))) {
      ok = out.Put({GS, 0x65, 0x7A}) && out.Put({ESC, 0x7B, 0x01}) && PrintLogo(job, p.Logo_Page);
      // The top logo belongs to the document's first page only once, so it bypasses the copy and
      // repeats do not carry it.
      if (ok && firstPage) ok = OutsidePageCopy(job, [&] { return PrintLogo(job, p.Logo_Top); });
      ok = ok && out.Put({ESC, 0x7B, 0x00}) && out.Put({GS, 0x65, 0x79});
    }
    if (ok && p.PaperKind == 0) ok = FeedDots(out, job.bandInfo.endFeed & 0xFFFF);
    // Called even after a failure, so that an open page copy is still closed.
    ok = ClosePageCopy(job) && ok;
    return ok && !out.Failed();
  }

  // Collated copies must come first, so that the bottom logo, the final cut and the pulses with
  // timing 2 follow the last copy.
  bool EndDocument(Job& job) override {
    const PrivateDevMode& p = job.priv;
    Output& out = job.out;
    bool ok = ReplayCollatedCopies(job);
    if (ok && p.PaperKind == 0 && !job.RotatedLogos()) ok = PrintLogo(job, p.Logo_Bottom);
    ok = ok && SendCut(job, p.PaperCut_EndDoc, p.Mark_EndDoc);
    if (ok && p.PaperKind == 0) ok = out.Put({GS, 0x65, 0x78, 0x00});
    ok = ok && out.Put({GS, 0x65, 0x7A});
    if (ok && p.Drawer1_Timing == 2) ok = PulseDrawer(job, 1, p.Drawer1_PulseWidth);
    if (ok && p.Drawer2_Timing == 2) ok = PulseDrawer(job, 2, p.Drawer2_PulseWidth);
    if (ok && p.Buzzer_Timing == 2) ok = PulseBuzzer(job);
    if (ok) {
      // Ends with GS e c when the last band information asks for it, otherwise with a printer
      // reset.
      ok = job.bandInfo.endWithStatusCommand == 1 ? out.Put({GS, 0x65, 0x63})
                                                  : out.Put({ESC, 0x40});
    }
    // Flush stands first so that buffered bytes go out even when an earlier step failed.
    return out.Flush() && ok;
  }

  bool FirstBand(Job&, const BandView&) override { return true; }

  bool SendBand(Job& job, const BandView& band) override {
    if (!band.bits) return false;
    int32_t rangeMode = band.rangeMode;
    // Each band gets a new encoder and its own copy of the range mode, so neither carries over
    // from the band before.
    BandEncoder encoder(job.out, job.dither, job.trace);
    return encoder.SendBand(band, rangeMode);
  }
};

}  // namespace

std::unique_ptr<Routines> MakePrinterCommandRoutines() {
  return std::make_unique<PrinterCommandRoutines>();
}

}  // namespace rz::cmnd
