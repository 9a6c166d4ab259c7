/*
 * Builds the short command sequences around the raster data from the job's private settings and
 * puts them into the job's output. PaperKind splits the cuts into two families: zero selects the
 * command by CutMethod, any other value uses FS ( L sequences with an optional mark. A setting
 * that asks for nothing sends nothing and counts as success, so callers can chain the calls and
 * stop only on a real failure.
 */
#include "job_commands.h"

#include <string>

#include "paper_layout.h"

namespace rz::cmnd {
namespace {

constexpr uint8_t ESC = 0x1B, GS = 0x1D, FS = 0x1C;

// t/2, truncated toward zero, as its low byte.
uint8_t Half(int16_t value) { return static_cast<uint8_t>((value / 2) & 0xFF); }

// 2 is a full cut; callers treat 0 as no cut and any other value as a partial one.
bool FullCut(int16_t cut) { return cut == 2; }

}  // namespace

// Marks 1 to 3 send the function pairs C2, A0 and D0; 0x02 0x00 is the length of that pair. Other
// values send nothing.
bool SendMarkCommand(Job& job, int16_t mark) {
  static constexpr uint8_t kFunctions[][2] = {{'C', '2'}, {'A', '0'}, {'D', '0'}};
  if (mark < 1 || mark > 3) return true;
  const auto& f = kFunctions[mark - 1];
  return job.out.Put({FS, 0x28, 0x4C, 0x02, 0x00, f[0], f[1]});
}

// With no cut to make, a form feed is sent if the flag asks for one. The mark applies only when
// PaperKind is not zero, and follows the cut or form feed.
bool SendCut(Job& job, int16_t cut, int16_t mark) {
  const PrivateDevMode& p = job.priv;
  const bool formFeed = (p.JobStartFlags & driver::job_start::kFormFeedWhenNoCut) != 0;
  if (p.PaperKind != 0) {
    bool ok = true;
    if (cut != 0) {
      ok = job.out.Put({FS, 0x28, 0x4C, 0x02, 0x00, 'B', '0'}) &&
           job.out.Put({GS, 0x56, static_cast<uint8_t>(FullCut(cut) ? 0 : 1)});
    } else if (formFeed) {
      ok = job.out.Put({0x0C});
    }
    return ok && SendMarkCommand(job, mark);
  }
  if (cut == 0) return formFeed ? job.out.Put({0x0C}) : true;
  switch (p.CutMethod) {
    case 0: case 2: case 45:
      return job.out.Put({GS, 0x56, static_cast<uint8_t>(FullCut(cut) ? 'A' : 'B'), 0});
    case 1:
      return job.out.Put({GS, 0x56, static_cast<uint8_t>(FullCut(cut) ? 'g' : 'h'), 96});
    default:
      return true;
  }
}

// Differs from SendCut in that it sends no form feed: with CutMethod 0, 2 or 45 the same flag
// picks 'C' or 'D' in place of 'A' or 'B'.
bool SendStartCut(Job& job) {
  const PrivateDevMode& p = job.priv;
  const int16_t cut = p.PaperCut_StartDoc;
  if (p.PaperKind != 0) {
    bool ok = true;
    if (cut != 0) {
      ok = job.out.Put({FS, 0x28, 0x4C, 0x02, 0x00, 'B', '0'}) &&
           job.out.Put({GS, 0x56, static_cast<uint8_t>(FullCut(cut) ? 0 : 1)});
    }
    return ok && SendMarkCommand(job, p.Mark_StartDoc);
  }
  if (cut == 0) return true;
  const bool alternate = (p.JobStartFlags & driver::job_start::kFormFeedWhenNoCut) != 0;
  switch (p.CutMethod) {
    case 0: case 2: case 45: {
      const uint8_t m = FullCut(cut) ? (alternate ? 'C' : 'A') : (alternate ? 'D' : 'B');
      return job.out.Put({GS, 0x56, m, 0});
    }
    case 1:
      return job.out.Put({GS, 0x56, static_cast<uint8_t>(FullCut(cut) ? 'g' : 'h'), 96});
    default:
      return true;
  }
}

bool PrintLogo(Job& job, int16_t key) {
  // Key codes are printable characters: keys 1..95 with a blank, 96..190 with '!'. Other keys
  // name no stored logo and print nothing.
  if (key == 0) return true;
  if (key < 0 || key > 190) {
    if (job.trace) job.trace("logo key " + std::to_string(key) + " outside 1..190: not printed");
    return true;
  }
  // Both ranges map to 32..126: keys 1 and 95 give 32 and 126 with a blank, keys 96 and 190 give
  // the same codes with '!'.
  const uint8_t kc1 = static_cast<uint8_t>(key < 96 ? key + 31 : key - 64);
  const uint8_t kc2 = key < 96 ? 0x20 : 0x21;
  return job.out.Put({GS, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, kc1, kc2, 0x01, 0x01});
}

// ESC { 1 turns on upside-down printing for the logo alone; ESC { 0 must follow, or later output
// would be upside down too.
bool SendRotatedLogo(Job& job, int16_t key) {
  return job.out.Put({GS, 0x65, 0x7A}) && job.out.Put({ESC, 0x7B, 0x01}) &&
         PrintLogo(job, key) && job.out.Put({ESC, 0x7B, 0x00}) &&
         job.out.Put({GS, 0x65, 0x79});
}

// Without the pattern option one pulse width serves as both on and off time. Pattern 512 has fixed
// times, and pattern 0 forces a repeat of 0 whatever BuzzerRepeat holds.
bool PulseBuzzer(Job& job) {
  const PrivateDevMode& p = job.priv;
  if (!(p.OptionFlags & driver::options::kBuzzerPattern)) {
    const uint8_t t = Half(p.Buzzer_PulseWidth);
    return job.out.Put({ESC, 0x70, 0x02, t, t});
  }
  if (p.BuzzerPattern == 512) return job.out.Put({ESC, 0x70, 0x00, 0x0A, 0x0A});
  const uint8_t repeat = p.BuzzerPattern == 0 ? 0 : static_cast<uint8_t>(p.BuzzerRepeat & 0xFF);
  return job.out.Put({ESC, 0x70, 0x03, Half(p.BuzzerOnTime), Half(p.BuzzerOffTime), repeat});
}

bool PulseDrawer(Job& job, int drawer, int16_t pulseWidth) {
  // A width of 200 is sent as 100; 511 is the largest that still fits the byte after halving.
  const uint8_t t = Half(pulseWidth);
  return job.out.Put({ESC, 0x70, static_cast<uint8_t>(drawer == 1 ? 0 : 1), t, t});
}

// Landscape swaps width and length and takes the other printable side, but the margins keep their
// order. If no block can be built from the values, this fails, and the job start with it.
bool SendPaperLayout(Job& job) {
  const PrivateDevMode& p = job.priv;
  const auto& g = p.Geometry;
  const bool landscape = job.pub.dmOrientation == 2;
  layout::PaperLayout values;
  values.kind = p.PaperKind;
  values.W = landscape ? g.size[1] : g.size[0];
  values.L = landscape ? g.size[0] : g.size[1];
  values.P = landscape ? g.printable[0] : g.printable[1];
  values.ml = g.paperMargins[0];
  values.mt = g.paperMargins[1];
  values.mr = g.paperMargins[2];
  values.mb = g.paperMargins[3];
  values.lw1 = g.layoutWords[0];
  values.lw2 = g.layoutWords[1];
  values.lw3 = g.layoutWords[2];
  const auto block = layout::PaperLayoutBlock(values);
  return block && job.out.Put(*block);
}

}  // namespace rz::cmnd
